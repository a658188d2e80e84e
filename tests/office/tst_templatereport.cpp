/*
 * Runs RunTemplateReport against small template workbooks and compares the output workbook cell by
 * cell with what the template and the query should give. A typical case builds a template with
 * makeTemplate(), describes the run with request(), and reads out.xls back with read(). The later
 * cases put reports inside a ReportBatch, which holds the output back until finish(), and check
 * that the result equals that of single runs, even when a report fails or the office dies. The
 * office process lasts for the whole class, while home, database and prompt are new for each case,
 * so cleanup() closes the documents before it removes the home.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "office/SpreadsheetApp.h"
#include "office/TemplateReport.h"

#include <QImage>

#include <csignal>
#include <QSqlQuery>
#include <QtTest>

namespace {

void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// A template workbook from rows of cell texts (column A the marker column).
QString makeTemplate(const QString &path, const QList<QVariantList> &rows, const QString &sheet = QStringLiteral("Sheet1"))
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.create();
    int cols = 0;
    for (const QVariantList &r : rows)
        cols = qMax(cols, int(r.size()));
    QList<QVariantList> full;
    // Each row is taken by value because it is padded here. Short rows are filled with empty texts
    // up to the widest one, so setData() gets a rectangular block: with rows of 2 and 3 cells,
    // both end up with 3.
    for (QVariantList r : rows) {
        while (r.size() < cols)
            r << QString();
        full << r;
    }
    app.setData(d, 0, 0, 0, full);
    app.setSheetName(d, 0, sheet);
    app.saveAs(d, path);
    app.close(d);
    return path;
}

} // namespace

class tst_templatereport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(succeeded(SpreadsheetApp::instance().start(), &error), qPrintable(error));
    }
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // arg() replaces both places of %1, giving employees 1 to 5 named 职工1 to 职工5. The expected
        // rows in the cases below rely on exactly these five.
        for (int i = 1; i <= 5; ++i)
            exec(QStringLiteral("insert into zgqk(bh, xm) values ('%1', '职工%1')").arg(i));
    }
    void cleanup()
    {
        // A case that stops at a failed check leaves its documents open, so they are closed here
        // before the folder they came from goes away.
        SpreadsheetApp::instance().closeAll();
        m_prompt.reset();
        m_home.reset();
    }

    void detailRowsRepeat();
    void pageBreaks_data();
    void pageBreaks();
    void parametersAndFieldsOutsideTheRegion();
    void parameterWithoutDashIsAField();
    void pictures();
    void appendAndReplace();
    void oneRowOutputSheetIsOverwritten();
    void refusals();
    void readingWorkbooks();
    void deliveredTicket();
    void batchKeepsWhatWasFilled();
    void batchAfterTheOfficeWasKilled();
    void positionFreeFormulas_data();
    void positionFreeFormulas();
    void batchWritesWhatSingleReportsWrite_data();
    void batchWritesWhatSingleReportsWrite();

private:
    // Looks the sheet up by name and closes the document before returning, so the next report does
    // not meet an output that this test still holds open.
    QList<QStringList> read(const QString &path, const QString &sheet)
    {
        SpreadsheetApp &app = SpreadsheetApp::instance();
        const auto d = app.open(path);
        const QList<QStringList> t = app.texts(d, app.sheetIndex(d, sheet));
        app.close(d);
        return t;
    }
    // With flag 1 the report starts the output file anew, with 0 it appends to the one that is
    // there. Tests that need parameters or another output change the returned copy.
    ReportRequest request(const QString &tmpl, const QString &sql, int flag = 1)
    {
        ReportRequest r;
        r.statement = sql;
        r.templateFile = tmpl;
        r.newFile = flag;
        r.outputSheet = QStringLiteral("记工票");
        r.outputFile = m_home->file(QStringLiteral("out.xls"));
        return r;
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// The marker in column A opens the region repeated for each record, and the row with the closing
// marker still belongs to it. Column A itself does not reach the output, so template column B
// becomes the first output column.
void tst_templatereport::detailRowsRepeat()
{
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "标题"},
                                                              {"<细节>", "[bh]", "[xm]"},
                                                              {"</细节>", "附", "行"},
                                                              {"", "尾"}});
    QVERIFY(RunTemplateReport(request(tmpl, "select bh, xm from zgqk where bh = '1'")));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"),
             (QList<QStringList>{{"标题", ""}, {"1", "职工1"}, {"附", "行"}, {"尾", ""}}));
    // Three records of two lines each between one title and one last row make 8 rows. The file
    // from the first run is replaced, since the flag defaults to 1.
    QVERIFY(RunTemplateReport(request(tmpl, "select bh, xm from zgqk where bh <= '3' order by bh")));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"),
             (QList<QStringList>{{"标题", ""}, {"1", "职工1"}, {"附", "行"}, {"2", "职工2"}, {"附", "行"},
                                 {"3", "职工3"}, {"附", "行"}, {"尾", ""}}));
    QVERIFY(m_prompt->messages().isEmpty());
}

void tst_templatereport::pageBreaks_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QList<int>>("breaks");
    // The title is row 0 and the five records are rows 1 to 5. A break after every second record
    // falls on row 3, where record 3 starts, and on row 5, where record 5 starts.
    QTest::newRow("every 2") << "<细节,2>" << QList<int>{3, 5};
    QTest::newRow("no count") << "<细节>" << QList<int>{};
    // A count that cannot be read as a number is no error; the report is made without breaks.
    QTest::newRow("not a number") << "<细节,x>" << QList<int>{};
}

void tst_templatereport::pageBreaks()
{
    QFETCH(QString, marker);
    QFETCH(QList<int>, breaks);
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "头"}, {marker, "[bh]"}});
    QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk order by bh")));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.open(m_home->file("out.xls"));
    QList<int> found;
    // The output ends at row 5; looking on to row 7 also catches a break set behind the last
    // record.
    for (int r = 1; r <= 7; ++r)
        if (app.hasPageBreak(d, 0, r))
            found << r;
    app.close(d);
    QCOMPARE(found, breaks);
}

void tst_templatereport::parametersAndFieldsOutsideTheRegion()
{
    // Without a closing marker the region is the marked row alone, so the 合计 row is written once,
    // after the records.
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "[xm]", "[参数-1]", "[参数-2]"},
                                                              {"<细节>", "[bh]", "[xm]", ""},
                                                              {"", "合计", "[参数-1]", "[参数-x]"}});
    ReportRequest r = request(tmpl, "select bh, xm from zgqk where bh in ('1', '2') order by bh");
    // The header text has no comma and so counts as one parameter: [参数-1] is replaced, while
    // [参数-2] has no value and stays as written. The field [xm] outside the region stays as written
    // too.
    r.headerList = QStringLiteral("编号：001  姓名:张三");
    // The rows below the region count their parameters in this list, separately from the header.
    // 12.50 keeps its last zero, the surplus second value is ignored, and [参数-x], having no
    // number, is left alone.
    r.footerList = QStringLiteral("12.50,多余");
    QVERIFY(RunTemplateReport(r));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"),
             (QList<QStringList>{{"[xm]", "编号：001  姓名:张三", "[参数-2]"},
                                 {"1", "职工1", ""},
                                 {"2", "职工2", ""},
                                 {"合计", "12.50", "[参数-x]"}}));
}

void tst_templatereport::parameterWithoutDashIsAField()
{
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "[参数3]"}, {"<细节>", "[bh]"}});
    // Lacking the dash, 参数3 is looked up among the query columns even though it stands outside the
    // region. The report is refused before an output file appears.
    QVERIFY(!RunTemplateReport(request(tmpl, "select bh from zgqk")));
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("报表模板中字段定义 参数3 在查询结果中不存在，请修改报表模板或者查询语句!")}));
    QVERIFY(!QFile::exists(m_home->file("out.xls")));
}

void tst_templatereport::pictures()
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(m_home->file("photo.png")));
    // The statement holds .\photo.png, a relative path with a backslash, which has to be found in
    // the test home.
    exec(QStringLiteral("update zgqk set bz = '.\\photo.png' where bh = '1'"));
    exec(QStringLiteral("update zgqk set bz = '.\\missing.png' where bh = '2'"));
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"<细节>", "[bh]", "[照片图片]"}});
    // Three situations in one run: employee 1 has a picture, employee 2 names a file that does not
    // exist, employee 3 has no path at all. Only the first adds a picture, and none of them makes
    // the report fail.
    QVERIFY(RunTemplateReport(request(tmpl, "select bh, bz as 照片图片 from zgqk where bh <= '3' order by bh")));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.open(m_home->file("out.xls"));
    QCOMPARE(app.pictureCount(d, 0), 1);
    QCOMPARE(app.texts(d, 0), (QList<QStringList>{{"1"}, {"2"}, {"3"}}));   // picture cells stay empty
    app.close(d);
}

void tst_templatereport::appendAndReplace()
{
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "票"}, {"<细节>", "[bh]"}});
    QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '1'", 1)));
    // Appending puts the whole report, title included, below the last row of the first one.
    QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '2'", 0)));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"), (QList<QStringList>{{"票"}, {"1"}, {"票"}, {"2"}}));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    auto d = app.open(m_home->file("out.xls"));
    QCOMPARE(app.sheetCount(d), 1);
    // The work sheet used while filling must not stay in the output; sheetIndex() gives -1 for a
    // name the workbook lacks.
    QCOMPARE(app.sheetIndex(d, ReportWorkSheet), -1);
    app.close(d);
    QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '3'", 1)));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"), (QList<QStringList>{{"票"}, {"3"}}));
    // A leftover work sheet of an interrupted run is removed.
    d = app.open(m_home->file("out.xls"));
    // Builds such a leftover by hand: a sheet with the work sheet's name is made in another
    // workbook and copied into the output behind its only sheet.
    const int s = app.create();
    app.setSheetName(s, 0, ReportWorkSheet);
    app.copySheet(d, s, 0, 1);
    app.saveAs(d, m_home->file("out.xls"));
    app.closeAll();
    QVERIFY2(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '4'", 0)), qPrintable(m_prompt->messages().join(u'|')));
    d = app.open(m_home->file("out.xls"));
    QCOMPARE(app.sheetCount(d), 1);
    app.close(d);
    QCOMPARE(read(m_home->file("out.xls"), "记工票"), (QList<QStringList>{{"票"}, {"3"}, {"票"}, {"4"}}));
}

void tst_templatereport::oneRowOutputSheetIsOverwritten()
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.create();
    // A sheet with just one row is treated as empty: although the flag is 0, the report starts at
    // row 0 and the old text is gone.
    app.setData(d, 0, 0, 0, {{QStringLiteral("旧的一行")}});
    app.setSheetName(d, 0, QStringLiteral("记工票"));
    app.saveAs(d, m_home->file("out.xls"));
    app.close(d);
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"<细节>", "[bh]"}});
    QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '5'", 0)));
    QCOMPARE(read(m_home->file("out.xls"), "记工票"), (QList<QStringList>{{"5"}}));
}

void tst_templatereport::refusals()
{
    const QString good = makeTemplate(m_home->file("t.xls"), {{"<细节>", "[bh]"}});
    ReportRequest r = request(good, "select bh from zgqk");
    r.outputSheet = QStringLiteral("  ");
    QVERIFY(!RunTemplateReport(r));
    r = request(m_home->file("none.xls"), "select bh from zgqk");
    QVERIFY(!RunTemplateReport(r));
    const QString plain = makeTemplate(m_home->file("plain.xls"), {{"", "[bh]"}});
    QVERIFY(!RunTemplateReport(request(plain, "select bh from zgqk")));
    // An unknown column makes the query itself fail. The rest of that message comes from the
    // database, so only its beginning is compared below.
    QVERIFY(!RunTemplateReport(request(good, "select nosuch from zgqk")));
    QCOMPARE(m_prompt->messages().mid(0, 3),
             QStringList({QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表"), QStringLiteral("模板文件不存在!"),
                          QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！")}));
    QVERIFY(m_prompt->messages().at(3).startsWith(QStringLiteral("数据库操作失败!")));
    // A good output file stays as it was when the next report fails or the file is open.
    QVERIFY(RunTemplateReport(request(good, "select bh from zgqk where bh = '1'")));
    // The bytes of the good file are kept, because the two refused runs below must not change it
    // at all.
    const QByteArray before = [&] { QFile f(m_home->file("out.xls")); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // LibreOffice marks an open document with a lock file of this name beside it. Its mere
    // presence, even empty, must be enough for the report to refuse the output.
    QFile lock(m_home->file(".~lock.out.xls#"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    QVERIFY(!RunTemplateReport(request(good, "select bh from zgqk")));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("输出文件:") + m_home->file("out.xls") + QStringLiteral("已经被打开，请关闭后再运行！"));
    lock.remove();
    // This run gets past the lock check, since the lock file is gone, and fails on the template
    // without a region instead.
    QVERIFY(!RunTemplateReport(request(plain, "select bh from zgqk", 0)));
    QFile f(m_home->file("out.xls"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // More field cells than the limit.
    QList<QVariantList> many{{"<细节>", "[bh]"}};
    // The first row already holds one field, so the loop brings the template to one field more
    // than the limit.
    for (int i = 0; i < MaxTemplateFields; ++i)
        many << QVariantList{QString(), QStringLiteral("[bh]")};
    const QString big = makeTemplate(m_home->file("big.xls"), many);
    QVERIFY(!RunTemplateReport(request(big, "select bh from zgqk")));
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("报表模板中的字段超过1000个，请简化报表模板！"));
}

void tst_templatereport::readingWorkbooks()
{
    for (const QString &name : {QStringLiteral("in.xls"), QStringLiteral("in.xlsx")}) {
        SpreadsheetApp &app = SpreadsheetApp::instance();
        const auto d = app.create();
        app.setData(d, 0, 0, 0, {{QStringLiteral("编号"), QStringLiteral("姓名")}, {QStringLiteral("0001"), 3.5}});
        // The second sheet starts as a copy of the first, and only its first cell is overwritten;
        // that is why only this cell is compared later.
        const int second = app.copySheet(d, d, 0, 1);
        app.setData(d, second, 0, 0, {{QStringLiteral("第二页")}});
        app.saveAs(d, m_home->file(name));
        app.close(d);
        QList<QStringList> cells;
        QVERIFY(OpenWorkbookSheet(m_home->file(name), 1, &cells));
        QCOMPARE(cells, (QList<QStringList>{{"编号", "姓名"}, {"0001", "3.5"}}));
        // Sheets count from 1 here, unlike the indexes of SpreadsheetApp. The same list is passed
        // again and must hold only the newly read sheet's text in front.
        QVERIFY(OpenWorkbookSheet(m_home->file(name), 2, &cells));
        QCOMPARE(cells.first().first(), QStringLiteral("第二页"));
    }
    QList<QStringList> cells;
    QVERIFY(!OpenWorkbookSheet(m_home->file("none.xlsx"), 1, &cells));
    // A workbook that cannot be opened gives false and tells the user through an error box.
    QCOMPARE(m_prompt->calls.last().icon, Prompt::Icon::Error);
}

void tst_templatereport::deliveredTicket()
{
    for (const char *f : {"记工票模板.xls", "产品信息导入模板.xls", "工序信息导入模板.xls", "职工基本信息导入模板.xls"})
        QVERIFY2(QFile::exists(m_home->file(QString::fromUtf8(f))), f);
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')"));
    // Prices are stored as whole numbers in units of 1/10000: 3500 appears on the ticket as 0.35.
    exec(QStringLiteral("insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)"));
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, gxdm, sl, dj, gzrq) values (1, 'P1', 'G1', 10, 3500, '2024-03-05 00:00:00')"));
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, gxdm, sl, dj, gzrq) values (1, 'P1', 'G1', 3, 3500, '2024-03-06 00:00:00')"));
    ReportRequest r;
    // The view takes the date limits as numbers such as 20240301, while jjgzl stores the dates as
    // text with a time.
    r.statement = QStringLiteral("select * from v_jjgzl2 where 职工编号 = '1' and 加工日期 >= 20240301 and 加工日期 <= 20240331 "
                                 "and 有效标志 = true order by 职工编号, 加工日期");
    // A relative path with a backslash, which has to lead to the template in the test home.
    r.templateFile = QStringLiteral(".\\记工票模板.xls");
    r.newFile = 1;
    r.headerList = QStringLiteral("编号：1  姓名:职工1");
    r.footerList = QStringLiteral("4.55");
    r.outputSheet = QStringLiteral("Sheet1");
    r.outputFile = m_home->file(QStringLiteral("tickets.xls"));
    QVERIFY(RunTemplateReport(r));
    const QList<QStringList> t = read(r.outputFile, QStringLiteral("Sheet1"));
    QCOMPARE(t[0].first(), QStringLiteral("记  工  票"));
    QCOMPARE(t[1].first(), QStringLiteral("编号：1  姓名:职工1"));
    // The amount is quantity times price: 10 × 0.35 = 3.5 and, in the next row, 3 × 0.35 = 1.05.
    // The time part of the date is not shown.
    QCOMPARE(t[3], QStringList({"2024-03-05", "衬衫", "裁剪", "10", "0.35", "3.5"}));
    QCOMPARE(t[4], QStringList({"2024-03-06", "衬衫", "裁剪", "3", "0.35", "1.05"}));
    QCOMPARE(t[5].first(), QStringLiteral("合计"));
    // The total is not computed by the report. It is the footer parameter given above, matching
    // 3.5 + 1.05 = 4.55.
    QCOMPARE(t[5].last(), QStringLiteral("4.55"));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.open(r.outputFile);
    QVERIFY(app.isMerged(d, 0, 0, 0));   // the title keeps its merge
    app.close(d);
}

// A run of reports into one output: saved once at its end, and a report that
// fails in the middle never loses the ones filled before it.
void tst_templatereport::batchKeepsWhatWasFilled()
{
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "票"}, {"<细节>", "[bh]"}, {"</细节>"}});
    const QString out = m_home->file(QStringLiteral("out.xls"));
    {
        // From here until finish() the reports belong to this batch, although RunTemplateReport()
        // is never handed the object.
        ReportBatch batch;
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '1'", 1)));
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '2'", 0)));
        // Not written yet: the run saves at its end.
        QVERIFY(!QFile::exists(out));
        // A failing report: what was filled before it is saved, the run goes on.
        QVERIFY(!RunTemplateReport(request(tmpl, "select no_such_column from zgqk", 0)));
        // The first two reports are on disk now, although finish() has not been called: the
        // failing one caused the save.
        QCOMPARE(read(out, "记工票"), (QList<QStringList>{{"票"}, {"1"}, {"票"}, {"2"}}));
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '3'", 0)));
        QVERIFY(batch.finish());
    }
    // The third report stands below the two saved earlier, so the early save neither lost nor
    // doubled a row.
    QCOMPARE(read(out, "记工票"), (QList<QStringList>{{"票"}, {"1"}, {"票"}, {"2"}, {"票"}, {"3"}}));
}

// The office killed in the middle of a run: a new office fills again what
// the run had filled, the run goes on, and so does the next run.
void tst_templatereport::batchAfterTheOfficeWasKilled()
{
    const QString tmpl = makeTemplate(m_home->file("t.xls"), {{"", "票"}, {"<细节>", "[bh]"}, {"</细节>"}});
    const QString out = m_home->file(QStringLiteral("out.xls"));
    SpreadsheetApp &app = SpreadsheetApp::instance();
    {
        ReportBatch batch;
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '1'", 1)));
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '2'", 0)));
        QVERIFY(!QFile::exists(out));   // saved when the run ends
        ::kill(-pid_t(app.processId()), SIGKILL);
        // Waits until the wrapper knows that the office is gone, so the next report starts with a
        // new one. The second run below leaves this wait out on purpose of reaching the other
        // path, a call that breaks off.
        QVERIFY(QTest::qWaitFor([&] { return !app.isRunning(); }, WaitCeilingMs));
        QVERIFY2(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '3'", 0)), qPrintable(m_prompt->messages().join(u'|')));
        QVERIFY(batch.finish());
    }
    QCOMPARE(read(out, "记工票"), (QList<QStringList>{{"票"}, {"1"}, {"票"}, {"2"}, {"票"}, {"3"}}));
    // Killed with nobody looking: the next call to the office fails and the report is made again;
    // killed before the end: the end fills the output again and saves it.
    {
        ReportBatch batch;
        QVERIFY(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '4'", 1)));
        ::kill(-pid_t(app.processId()), SIGKILL);
        QVERIFY2(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '5'", 0)), qPrintable(m_prompt->messages().join(u'|')));
        ::kill(-pid_t(app.processId()), SIGKILL);
        QVERIFY2(batch.finish(), qPrintable(m_prompt->messages().join(u'|')));
    }
    QCOMPARE(read(out, "记工票"), (QList<QStringList>{{"票"}, {"4"}, {"票"}, {"5"}}));
    // Recovery has to be silent: none of the three kills may have led to a message.
    QVERIFY(m_prompt->messages().isEmpty());
    // The next run.
    {
        ReportBatch batch;
        // Flag 1 in a new batch starts over, so nothing of reports 4 and 5 may be left in the
        // output.
        QVERIFY2(RunTemplateReport(request(tmpl, "select bh from zgqk where bh = '1'", 1)), qPrintable(m_prompt->messages().join(u'|')));
        QVERIFY(batch.finish());
    }
    QCOMPARE(read(out, "记工票"), (QList<QStringList>{{"票"}, {"1"}}));
}

// A run appends each report straight into the output sheet; what it writes is
// what the same reports give one by one: texts, parameters, merges, page breaks,
// footers whose last lines stay empty, and templates with formulas around the records.
void tst_templatereport::positionFreeFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("free");
    QTest::newRow("today") << "=TODAY()" << true;
    QTest::newRow("arithmetic") << "=1+2*3" << true;
    // Inside quotes A1 is plain text and does not tie the formula to a place.
    QTest::newRow("a text that looks like a cell") << "=\"A1\"&\"号\"" << true;
    QTest::newRow("a cell") << "=A1" << false;
    QTest::newRow("an absolute cell") << "=$B$2*2" << false;
    QTest::newRow("a range") << "=SUM(C2:C9)" << false;
    QTest::newRow("another sheet") << "=Sheet2.A1" << false;
    QTest::newRow("a whole column") << "=SUM(C:C)" << false;
    // LOG10 has the shape of a cell address, letters followed by digits, and the expected answer
    // is false although the formula refers to no cell.
    QTest::newRow("a function whose name ends in digits") << "=LOG10(100)" << false;
}

void tst_templatereport::positionFreeFormulas()
{
    QFETCH(QString, formula);
    QFETCH(bool, free);
    QCOMPARE(PositionFreeFormula(formula), free);
}

void tst_templatereport::batchWritesWhatSingleReportsWrite_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QString>("footerList");
    // Covers parameters on both sides of the region, with a last row of fixed text below the
    // footer parameter.
    QTest::newRow("ticket") << QList<QVariantList>{{"", "票头"}, {"", "[参数-1]"}, {"<细节>", "[bh]", "[xm]"}, {"", "合计", "[参数-1]"}, {"", "签字"}}
                            << QStringLiteral("9.50");
    QTest::newRow("two-line records, page breaks") << QList<QVariantList>{{"", "票头"}, {"<细节,2>", "[bh]"}, {"</细节>", "[xm]"}, {"", "[参数-1]"}}
                                                  << QStringLiteral("尾");
    // The comma gives [参数-2] an empty value, so the last footer row comes out blank. The next
    // report must still start at the same row in both ways of running.
    QTest::newRow("empty last footer line") << QList<QVariantList>{{"", "票头"}, {"<细节>", "[bh]"}, {"", "[参数-1]"}, {"", "[参数-2]"}}
                                           << QStringLiteral("尾,");
    QTest::newRow("no footer") << QList<QVariantList>{{"", "[参数-1]"}, {"<细节>", "[bh]", "[xm]"}} << QString();
    // The formula refers to C2, a cell of the detail row, so it depends on where the rows end up
    // after the marker column is dropped and records are added.
    QTest::newRow("formula below") << QList<QVariantList>{{"", "票头"}, {"<细节>", "[bh]", 2.0}, {"", "=SUM(C2:C2)"}} << QString();
    // Formulas that give the same wherever they stand are copied with the rows around the details.
    QTest::newRow("formula of no cell above and below")
        << QList<QVariantList>{{"", "票头", "=TODAY()"}, {"<细节>", "[bh]", "[xm]"}, {"", "=1+1", "=\"A1\"&\"号\""}} << QString();
}

void tst_templatereport::batchWritesWhatSingleReportsWrite()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QString, footerList);
    const QString tmpl = makeTemplate(m_home->file("t.xls"), rows);
    SpreadsheetApp &app = SpreadsheetApp::instance();
    {
        // The title cell spans two columns.
        const auto d = app.open(tmpl);
        // Columns B and C of the title row. With the marker column gone they are the first two
        // output columns, which is why the merge is looked for in column 0 below.
        app.merge(d, 0, QRect(1, 0, 2, 1));
        app.saveAs(d, tmpl);
        app.close(d);
    }
    // Three, one and two records, so the reports differ in length and each must find its own start
    // below the one before.
    const QStringList statements = {"select bh, xm from zgqk where bh <= '3' order by bh", "select bh, xm from zgqk where bh = '4'",
                                    "select bh, xm from zgqk where bh >= '4' order by bh"};
    auto run = [&](const QString &file, bool batched) {
        // Without a batch the pointer stays null and each report is saved by itself; otherwise the
        // same calls run inside one batch.
        std::unique_ptr<ReportBatch> batch(batched ? new ReportBatch : nullptr);
        for (int i = 0; i < statements.size(); ++i) {
            // Only the first report starts the file, the others append. The header text differs
            // for each, so a header reused from an earlier report would show up.
            ReportRequest r = request(tmpl, statements[i], i == 0 ? 1 : 0);
            r.outputFile = file;
            r.headerList = QStringLiteral("第%1张").arg(i + 1);
            r.footerList = footerList;
            QVERIFY2(RunTemplateReport(r), qPrintable(m_prompt->messages().join(u'|')));
        }
        if (batch)
            QVERIFY(batch->finish());
    };
    const QString single = m_home->file(QStringLiteral("single.xls")), batched = m_home->file(QStringLiteral("batched.xls"));
    run(single, false);
    run(batched, true);
    const QList<QStringList> expected = read(single, "记工票");
    QCOMPARE(read(batched, "记工票"), expected);
    QStringList all;
    for (const QStringList &line : expected)
        all << line;
    // Guards against two outputs that are equal but empty. Employee 5 appears only in the third
    // report; the title is looked for as 票头 or, in the template that has no such text, as 第3张.
    QVERIFY(all.contains(QStringLiteral("5")) && all.count(QStringLiteral("票头")) + all.count(QStringLiteral("第3张")) >= 1);
    const auto s = app.open(single), b = app.open(batched);
    QCOMPARE(app.sheetCount(b), 1);
    QList<int> breaks;
    for (int row = 0; row < expected.size(); ++row) {
        // The texts are already known to be equal, so rows match by index and the merges can be
        // compared one by one.
        QCOMPARE(app.isMerged(b, 0, row, 0), app.isMerged(s, 0, row, 0));
        if (app.hasPageBreak(b, 0, row))
            breaks << row;
    }
    // The first report fills rows 0 to 7, the second 8 to 11, the third 12 to 17. Breaks are due
    // at row 5, where record 3 starts, and at row 17, the footer after the two records of the last
    // report; the single record in between brings none.
    if (QTest::currentDataTag() == QLatin1String("two-line records, page breaks")) {
        // After every second record of each report: the third record of the first, the footer of the last.
        QCOMPARE(breaks, (QList<int>{int(expected.indexOf(QStringList{"3"})), int(expected.lastIndexOf(QStringList{"尾"}))}));
    } else {
        QCOMPARE(breaks, QList<int>());
    }
    app.close(s);
    app.close(b);
}

QTEST_MAIN(tst_templatereport)
#include "tst_templatereport.moc"
