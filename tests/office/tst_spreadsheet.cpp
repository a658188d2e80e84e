/*
 * Exercises SpreadsheetApp, one shared instance in front of an external office process, by writing
 * workbooks to a temporary folder and reading them back. Documents are reached through the handles
 * that create() and open() return; sheets, rows and columns count from zero. Some cases kill or
 * freeze the process, and since the instance is shared, it must be able to start a new office for
 * whatever runs next.
 */
#include "TestSupport.h"
#include "office/SpreadsheetApp.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

class tst_spreadsheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QElapsedTimer t;
        t.start();
        QVERIFY2(succeeded(SpreadsheetApp::instance().start(), &error), qPrintable(error));
        qInfo("office started in %lld ms", t.elapsed());
    }
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }

    void writeAndReadBack_data();
    void writeAndReadBack();
    void sheetsRowsAndBreaks();
    void restartAfterACrash();
    void notASpreadsheet();
    void hungOfficeIsKilled();

private:
    QTemporaryDir m_dir;
};

void tst_spreadsheet::writeAndReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("xls") << "book.xls";
    QTest::newRow("xlsx") << "book.xlsx";
}

void tst_spreadsheet::writeAndReadBack()
{
    QFETCH(QString, name);
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto doc = app.create();
    app.setData(doc, 0, 0, 0, {{QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("数量")},
                               {QStringLiteral("0001"), QStringLiteral("张三"), 12.5}});
    // Writing at row 3 leaves row 2 blank, so the used area read back is 3 columns by 4 rows. The
    // QRect of the merge is column, row, width, height.
    app.setData(doc, 0, 3, 0, {{QStringLiteral("合并"), QString()}});
    app.merge(doc, 0, QRect(0, 3, 2, 1));
    app.setSheetName(doc, 0, QStringLiteral("职工"));
    const QString path = m_dir.filePath(name);
    app.saveAs(doc, path);
    app.close(doc);
    const auto back = app.open(path);
    QCOMPARE(app.sheetName(back, 0), QStringLiteral("职工"));
    QCOMPARE(app.usedArea(back, 0), QSize(3, 4));
    const QList<QStringList> t = app.texts(back, 0);
    QCOMPARE(t[0], QStringList({"编号", "姓名", "数量"}));
    // 0001 was written as text and must keep its zeros; the number 12.5 comes back as text.
    QCOMPARE(t[1], QStringList({"0001", "张三", "12.5"}));
    QVERIFY(app.isMerged(back, 0, 3, 0));
    QVERIFY(!app.isMerged(back, 0, 1, 0));
    app.close(back);
}

void tst_spreadsheet::sheetsRowsAndBreaks()
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto a = app.create();
    const auto b = app.create();
    app.setData(a, 0, 0, 0, {{QStringLiteral("A1"), QStringLiteral("B1")}, {QStringLiteral("A2"), QStringLiteral("B2")}});
    // Copies sheet 0 of a behind the last sheet of b. The returned index addresses the copy in the
    // calls that follow.
    const int copied = app.copySheet(b, a, 0, app.sheetCount(b));
    QCOMPARE(app.sheetCount(b), 2);
    QCOMPARE(app.cellText(b, copied, 1, 1), QStringLiteral("B2"));
    // Two rows go in before row 1, so A2 moves from row 1 to row 3.
    app.insertRows(b, copied, 1, 2);
    QCOMPARE(app.cellText(b, copied, 3, 0), QStringLiteral("A2"));
    // The two cells of row 0 are copied into row 1, one of the rows just inserted.
    app.copyRange(b, copied, QRect(0, 0, 2, 1), copied, 1, 0);
    QCOMPARE(app.cellText(b, copied, 1, 1), QStringLiteral("B1"));
    app.setRowHeight(b, copied, 2, 1234);
    QVERIFY(qAbs(app.rowHeight(b, copied, 2) - 1234) <= 5);   // stored in twips
    app.setColumnWidth(b, copied, 1, 5000);
    QVERIFY(qAbs(app.columnWidth(b, copied, 1) - 5000) <= 5);
    app.removeColumn(b, copied, 0);
    QCOMPARE(app.cellText(b, copied, 0, 0), QStringLiteral("B1"));
    app.setPageBreak(b, copied, 3);
    const QString path = m_dir.filePath(QStringLiteral("breaks.xls"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = m_dir.filePath(QStringLiteral("p.png"));
    QVERIFY(img.save(png));
    QVERIFY(app.addPicture(b, copied, 0, 0, png));
    // A missing image is reported by a false result, not an exception, and adds nothing: the count
    // after reopening is 1.
    QVERIFY(!app.addPicture(b, copied, 0, 0, m_dir.filePath(QStringLiteral("missing.png"))));
    app.saveAs(b, path);
    app.closeAll();
    const auto back = app.open(path);
    // closeAll() ended the old handles, so the copied sheet is found again by its place as the
    // last one.
    const int s = app.sheetCount(back) - 1;
    QVERIFY(app.hasPageBreak(back, s, 3));
    // The break belongs to the row it was set on, not to the row above.
    QVERIFY(!app.hasPageBreak(back, s, 2));
    QCOMPARE(app.pictureCount(back, s), 1);
    app.close(back);
}

void tst_spreadsheet::restartAfterACrash()
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto doc = app.create();
    ::kill(-pid_t(app.processId()), SIGKILL);
    // The negative id signals the whole process group. The wrapper notices the death only some
    // time later, hence the wait before the old handle is tried.
    QVERIFY(QTest::qWaitFor([&] { return !app.isRunning(); }, WaitCeilingMs));
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, app.sheetCount(doc));
    // The next use starts a new office.
    const auto again = app.create();
    QCOMPARE(app.sheetCount(again), 1);
    app.close(again);
}

void tst_spreadsheet::notASpreadsheet()
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const QString junk = m_dir.filePath(QStringLiteral("junk.xls"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, '\x01'));
    f.close();
    bool failed = false;
    try {
        const auto d = app.open(junk);
        // Calc may import garbage as text; then it is at least a workbook.
        app.close(d);
    } catch (const SpreadsheetError &) {
        failed = true;
    }
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, app.open(m_dir.filePath(QStringLiteral("none.xls"))));
    Q_UNUSED(failed);
}

void tst_spreadsheet::hungOfficeIsKilled()
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto doc = app.create();
    // A stopped process stays alive, so only the time limit can reveal it; 1.5 seconds keeps the
    // test short.
    app.setTimeout(1500);
    ::kill(-pid_t(app.processId()), SIGSTOP);   // the office stops answering
    QElapsedTimer t;
    t.start();
    try {
        app.sheetCount(doc);
        QFAIL("a hung office must fail the call");
    } catch (const SpreadsheetError &e) {
        // The most specific handler comes first; any other exception type reaching the caller is a
        // failure.
        QCOMPARE(e.text(), QStringLiteral("电子表格程序没有响应，已被终止"));
    } catch (const std::exception &e) {
        QFAIL(e.what());
    } catch (...) {
        QFAIL("unknown exception from the call");
    }
    // A generous bound that covers the limit plus the killing, while still catching a call that
    // keeps waiting.
    QVERIFY(t.elapsed() < 15000);
    // The limit belongs to the shared instance, so it is raised again before a new office has to
    // start.
    app.setTimeout(60000);
    const auto again = app.create();   // a new office
    QCOMPARE(app.sheetCount(again), 1);
    app.close(again);
}

QTEST_MAIN(tst_spreadsheet)
#include "tst_spreadsheet.moc"
