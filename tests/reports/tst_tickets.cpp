/*
 * Checks the piece-work and time-work tickets: the summary and detail on screen, the workbook
 * exported with the ticket template, and the two-copy time ticket as a PDF. Records are seeded on
 * the edges of one day; a test then runs a form or calls WorkTickets directly and reads back the
 * grid, the sheet or the page. On the forms BtnOkClick has to come before an export, since without
 * it nothing is written. The spreadsheet application is one shared instance, shut down once after
 * the last test.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/Uglobal.h"
#include "office/SpreadsheetApp.h"
#include "reports/WorkTickets.h"
#include "reports/forms/TFormJjjgpdy1.h"
#include "reports/forms/TFormJsjgpdy.h"
#include "reports/forms/TimeTicketPrinter.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include <QFile>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Runs one statement on the connection that openDataModule set up. The statement itself is the
// failure text, so the log names the seed line that went wrong.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// Reads a written workbook back as rows of cell texts. The document is closed before returning,
// since the tests write to the same path again.
QList<QStringList> sheetTexts(const QString &path)
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.open(path);
    const QList<QStringList> t = app.texts(d, app.sheetIndex(d, QStringLiteral("Sheet1")));
    app.close(d);
    return t;
}

// The first cell of each row that holds one of the ticket headers.
QStringList headers(const QList<QStringList> &cells)
{
    // Gets one entry per ticket in sheet order, so comparing the list also checks how many tickets
    // were written.
    QStringList out;
    // The isEmpty test has to come before first(), which must not be called on an empty row.
    for (const QStringList &r : cells)
        if (!r.isEmpty() && r.first().startsWith(QStringLiteral("编号：")))
            out << r.first();
    return out;
}

} // namespace

// Each test gets a home, a database and a prompt of its own, so queued answers and recorded
// messages do not reach the next one.
class tst_tickets : public QObject
{
    Q_OBJECT
private slots:
    // Prices are in ten-thousandths of a yuan, so 3500 is 0.35. On the day itself 001 has 10 + 2
    // pieces, 4.20, and 002 has 4 pieces, 1.40; the paid 7 pieces of 002 and the 100 of the next
    // day are there to be left out. Time work of 001 is 8 x 12.00 = 96.00 in workshop 01 and 2 x
    // 15.00 = 30.00 in 02. Employee 003 has no records yet and a quote in the name, doubled for
    // SQL.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间'), ('02', '二车间')",
                              "insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01'), (2, '002', '李四', '01'), (3, '003', 'O''Neil', '02')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)",
                              // The whole day of 2024-03-05, its first and last second; one record the day after; one paid.
                              "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq) values (1, 'P1', 'G1', '01', 10, 3500, '2024-03-05 00:00:00')",
                              "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq) values (1, 'P1', 'G1', '01', 2, 3500, '2024-03-05 23:59:59')",
                              "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq) values (2, 'P1', 'G1', '01', 4, 3500, '2024-03-05 12:00:00')",
                              "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq) values (1, 'P1', 'G1', '01', 100, 3500, '2024-03-06 00:00:00')",
                              "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq, yxbz, pc) values (2, 'P1', 'G1', '01', 7, 3500, '2024-03-05 00:00:00', 0, 'x')",
                              // Time work: 001 in two workshops.
                              "insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz) values (1, '01', '2024-03-05 08:00:00', 8, 120000)",
                              "insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz) values (1, '02', '2024-03-05 18:00:00', 2, 150000)"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }
    // Runs once after all tests, not in cleanup, because the tests share this one application
    // object.
    void cleanupTestCase() { SpreadsheetApp::instance().shutdown(); }

    void summaryCoversWholeDays();
    void reprintNeedsAnEmployee();
    void exportWritesOneTicketPerEmployee();
    void exportRefusals();
    void timeTicketOfOneWorkshop();
    void timeTicketLayoutAsPdf();
    void ticketRowsAddUpToItsTotal();
    void failedTicketsAreToldOnce();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Takes the form through refusal, run and reset: a refused run leaves the summary inactive, a good
// one fills both grids and locks the inputs until the reset.
void tst_tickets::summaryCoversWholeDays()
{
    TFormJjjgpdy w;
    w.start->setDate(QDate(2024, 3, 6));
    w.end->setDate(QDate(2024, 3, 5));
    w.BtnOkClick();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("起始日期不能大于截止日期，请重新录入日期!")});
    QVERIFY(!w.summary.isActive());
    // Equal start and end: the whole day, its first and last second; the paid record not.
    w.start->setDate(QDate(2024, 3, 5));
    w.BtnOkClick();
    const GridModel *m = w.summaryPane->grid->gridModel();
    QCOMPARE(w.summary.recordCount(), 2);
    // 12 pieces at 0.35 for 001. The footer below adds the 1.40 of 002 to reach 5.60; the paid 7
    // pieces would have made it 8.05.
    QCOMPARE(m->displayText(0, 2), QStringLiteral("4.20"));
    QCOMPARE(m->footerText(0), QStringLiteral("合计"));
    QCOMPARE(m->footerText(1), QStringLiteral("2"));
    QCOMPARE(m->footerText(2), QStringLiteral("5.60"));
    // The detail belongs to the current summary row, 001, whose two records are the first and the
    // last second of the day.
    QCOMPARE(w.detail.recordCount(), 2);
    QCOMPARE(w.detail.value(0, QStringLiteral("工序代码")).toString(), QStringLiteral("G1"));
    QVERIFY(!w.start->isEnabled() && !w.workshop->isEnabled());
    // A workshop restricts the summary.
    w.BtnResetClick();
    QVERIFY(w.start->isEnabled());
    // The seeded piece work is all in workshop 01, so 02 is a known code with an empty result,
    // unlike 999 below, which is refused.
    w.workshop->setText(QStringLiteral("02"));
    w.BtnOkClick();
    QCOMPARE(w.summary.recordCount(), 0);
    // A workshop the list does not have is said at 确定, and nothing is listed.
    w.BtnResetClick();
    // messages() still holds what the first run said; clearing it lets the check compare the whole
    // list with one message.
    m_prompt->clear();
    w.workshop->setText(QStringLiteral("999"));
    w.BtnOkClick();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("不存在您录入的车间代码!")});
    // A refused run does not lock the inputs, so the code can be corrected without a reset.
    QVERIFY(w.start->isEnabled());
}

void tst_tickets::reprintNeedsAnEmployee()
{
    TFormJjjgpdy1 w;
    // This form selects by employee and has no workshop field; the pointer is null and must not be
    // used.
    QVERIFY(w.employee && !w.workshop);
    w.start->setDate(QDate(2024, 3, 5));
    w.end->setDate(QDate(2024, 3, 6));
    w.BtnOkClick();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("请选择职工!")});
    w.employee->setText(QStringLiteral("001"));
    w.BtnOkClick();
    QCOMPARE(w.summary.recordCount(), 1);
    // Two days are asked for, so the 100 pieces of the second day join the two records of the
    // first.
    QCOMPARE(w.detail.recordCount(), 3);
}

// Writes to one path three times, from the form, from the reprint form and by a direct call, and
// reads the ticket headers back each time to see that older content is gone.
void tst_tickets::exportWritesOneTicketPerEmployee()
{
    TFormJjjgpdy w;
    w.start->setDate(QDate(2024, 3, 5));
    w.end->setDate(QDate(2024, 3, 5));
    const QString file = m_home->file(QStringLiteral("票.xls"));
    // Before "确定": the place is asked, nothing is written.
    m_prompt->fileAnswers << file;
    w.ActionExportExecute();
    QVERIFY(!QFile::exists(file));
    QCOMPARE(m_prompt->calls.first().kind, QStringLiteral("save"));
    // The recorded text begins with the suggested path, whose file name is built from the start
    // and end dates; a bar separates it from what follows.
    QVERIFY(m_prompt->calls.first().text.startsWith(DesktopFolder() + QStringLiteral("/20240305-20240305记工票.xls|")));
    // Two employees: two tickets, one below the other, with their totals.
    w.BtnOkClick();
    // An answer is used up by the dialog that asks for it, so each export needs its own.
    m_prompt->fileAnswers << file;
    w.ActionExportExecute();
    QVERIFY(QFile::exists(file));
    // The written file is opened afterwards. One entry in the list shows that the first attempt,
    // which wrote nothing, opened nothing either.
    QCOMPARE(m_prompt->openedFiles, QStringList{file});
    QList<QStringList> cells = sheetTexts(file);
    QCOMPARE(headers(cells), (QStringList{QStringLiteral("编号：001  姓名:张三"), QStringLiteral("编号：002  姓名:李四")}));
    // A second run to the same file replaces it: the reprint of 002 alone.
    TFormJjjgpdy1 again;
    again.start->setDate(QDate(2024, 3, 5));
    again.end->setDate(QDate(2024, 3, 5));
    again.employee->setText(QStringLiteral("002"));
    again.BtnOkClick();
    m_prompt->fileAnswers << file;
    again.ActionExportExecute();
    QVERIFY(m_prompt->calls.last().kind == QStringLiteral("openWith"));
    cells = sheetTexts(file);
    QCOMPARE(headers(cells), QStringList{QStringLiteral("编号：002  姓名:李四")});
    // An employee without records in the range gets no ticket; a quote in a number stays a value.
    const QList<WorkTickets::Ticket> written = WorkTickets::exportPieceTickets(
        {WorkTickets::Ticket{QStringLiteral("003"), QStringLiteral("O'Neil"), Money()},
         WorkTickets::Ticket{QStringLiteral("0' or '1'='1"), QStringLiteral("x"), Money()},
         WorkTickets::Ticket{QStringLiteral("001"), QStringLiteral("张三"), Money::fromYuan(4.2)}},
        WorkTickets::Range{QDate(2024, 3, 5), QDate(2024, 3, 5)}, QString(), file).written;
    // 003 has no piece work, and the second number matches no employee because it is compared as a
    // value; read as part of the condition it would hold for every record. That leaves 001 with 12
    // x 0.35 = 4.20.
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().number, QStringLiteral("001"));
    QCOMPARE(headers(sheetTexts(file)), QStringList{QStringLiteral("编号：001  姓名:张三")});
}

// Both refusals are tried after a good run, so an empty summary cannot be the reason for the
// message.
void tst_tickets::exportRefusals()
{
    TFormJjjgpdy w;
    w.start->setDate(QDate(2024, 3, 5));
    w.end->setDate(QDate(2024, 3, 5));
    w.BtnOkClick();
    // A cancelled save dialog.
    w.ActionExportExecute();
    // No file name was queued, which the prompt treats as a cancelled dialog.
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("无法选择保存位置!")});
    // A missing template.
    QVERIFY(QFile::remove(WorkTickets::templatePath()));
    m_prompt->clear();
    w.ActionExportExecute();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("没有发现记工票模板，请确认系统的完整性")});
    // The message is the one call recorded, so the template is checked before the save dialog
    // opens.
    QCOMPARE(m_prompt->calls.size(), 1);
}

// Calls timeTickets directly, then goes through the form. The second argument restricts by
// workshop, the third by employee number, and an empty string means no restriction.
void tst_tickets::timeTicketOfOneWorkshop()
{
    // Restricted to workshop 01: the ticket lists that workshop's records, and its total is their sum.
    const WorkTickets::Range r{QDate(2024, 3, 5), QDate(2024, 3, 5)};
    const QList<WorkTickets::TimeTicket> t = WorkTickets::timeTickets(r, QStringLiteral("01"), QString()).value();
    QCOMPARE(t.size(), 1);
    QCOMPARE(t.first().employee.number, QStringLiteral("001"));
    // 8 hours at 12.00. The 30.00 earned in workshop 02 must stay out of the total as well as out
    // of the lines.
    QCOMPARE(t.first().employee.total.toString(2), QStringLiteral("96.00"));
    QCOMPARE(t.first().lines.size(), 1);
    QCOMPARE(t.first().lines[0].workshop, QStringLiteral("01"));
    QCOMPARE(t.first().lines[0].amount, QStringLiteral("96.00"));
    // The ticket writes the date without separators and drops the time.
    QCOMPARE(t.first().lines[0].date, QStringLiteral("20240305"));
    // Every workshop: both records, and the total is their sum.
    const QList<WorkTickets::TimeTicket> all = WorkTickets::timeTickets(r, QString(), QStringLiteral("001")).value();
    QCOMPARE(all.first().lines.size(), 2);
    QCOMPARE(all.first().lines[1].amount, QStringLiteral("30.00"));
    QCOMPARE(all.first().employee.total.toString(2), QStringLiteral("126.00"));
    // The screen: summary and detail; the tickets go to the print preview.
    TFormJsjgpdy w;
    w.start->setDate(r.first);
    w.end->setDate(r.last);
    w.workshop->setText(QStringLiteral("01"));
    w.BtnOkClick();
    QCOMPARE(w.summary.recordCount(), 1);
    // The workshop narrows the summary to one employee, while the detail still lists both of that
    // employee's records, the one in workshop 02 included.
    QCOMPARE(w.detail.recordCount(), 2);
    w.ActionPrintTicketsExecute();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
    w.ActionPrintListExecute();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
}

// Renders the ticket to a PDF and measures in millimetres where its words landed.
void tst_tickets::timeTicketLayoutAsPdf()
{
    const WorkTickets::Range r{QDate(2024, 3, 5), QDate(2024, 3, 5)};
    const WorkTickets::TimeTicketLayout layout = WorkTickets::layoutTimeTickets(WorkTickets::timeTickets(r, QString(), QString()).value(), r);
    const QString pdf = m_home->file(QStringLiteral("ticket.pdf"));
    {
        // The writer is destroyed at the end of this block, which completes the file; the tool
        // started below would otherwise read an unfinished one.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        TimeTicketPrinter::render(&writer, layout);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Word boxes in points: the left copy's title at 10 + 0.8 mm, the right copy's at 10 + 101.3 mm;
    // the heads 20.6 mm below the band's top (3 mm margin).
    auto wordX = [&html](const QString &word, double *x, double *y) {
        // The closing tag right after the text makes the whole word match, so 记工票 does not hit
        // 记工票(留存), and the escape keeps the brackets of the latter literal. The first hit in the
        // output is taken.
        const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(word)));
        const QRegularExpressionMatch m = re.match(html);
        if (!m.hasMatch())
            return false;
        *x = m.captured(1).toDouble() * 25.4 / 72;
        *y = m.captured(2).toDouble() * 25.4 / 72;
        return true;
    };
    // PDF points are 1/72 inch, so the factor 25.4 / 72 in the helper gives millimetres: 30.6
    // points are about 10.8 mm. Both variables keep their old values when a word is not found,
    // hence the QVERIFY2 around each call.
    double x = 0, y = 0;
    QVERIFY2(wordX(QStringLiteral("记工票(留存)"), &x, &y), qPrintable(html.left(2000)));
    QVERIFY2(qAbs(x - 111.3) < 1.0, qPrintable(QString::number(x)));
    QVERIFY2(wordX(QStringLiteral("记工票"), &x, &y), "left title");
    QVERIFY2(qAbs(x - 10.8) < 1.0, qPrintable(QString::number(x)));
    QVERIFY2(qAbs(y - 8.3) < 1.5, qPrintable(QString::number(y)));
    QVERIFY2(wordX(QStringLiteral("小时工资"), &x, &y), "a head");
    QVERIFY2(qAbs(x - 70.5) < 1.0, qPrintable(QString::number(x)));
    // 3 mm of margin and 20.6 mm down the band make 23.6.
    QVERIFY2(qAbs(y - 23.6) < 1.5, qPrintable(QString::number(y)));
    // Just 001 has time work, so a single ticket is laid out and one page holds it.
    QCOMPARE(layout.pages, 1);
    QCOMPARE(layout.lines.size(), 1);
    QCOMPARE(layout.lines.first().line.length(), 105.8);
}

// A ticket's rows show each amount with the decimals it carries, and its
// total is their sum (1 x 0.035 is 0.035, not 0.04 summed as 0.035).
void tst_tickets::ticketRowsAddUpToItsTotal()
{
    // The records lie on a day of their own, away from the seeded ones. Their amounts are three
    // times 0.035 and 2 x 1.2345 = 2.469, in all 2.574; rounded to two decimals row by row they
    // would add up to 2.59.
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, gxdm, cjdm, sl, dj, gzrq) values (3, 'P1', 'G1', '02', 1, 350, '2024-03-07 08:00:00'), "
                        "(3, 'P1', 'G1', '02', 1, 350, '2024-03-07 09:00:00'), (3, 'P1', 'G1', '02', 1, 350, '2024-03-07 10:00:00'), "
                        "(3, 'P1', 'G1', '02', 2, 12345, '2024-03-07 11:00:00')"));
    const WorkTickets::Range r{QDate(2024, 3, 7), QDate(2024, 3, 7)};
    const QList<WorkTickets::Ticket> summary = WorkTickets::pieceTickets(r, QString(), QString()).value();
    QCOMPARE(summary.size(), 1);
    const QString file = m_home->file(QStringLiteral("rows.xls"));
    const WorkTickets::ExportOutcome run = WorkTickets::exportPieceTickets(summary, r, QString(), file);
    // Checked before the sheet is read, so that a failed export is reported with its own message
    // and not as missing rows.
    QVERIFY2(run.failed.isEmpty(), qPrintable(run.message));
    const QList<QStringList> cells = sheetTexts(file);
    QStringList amounts;
    QString total;
    // value() yields an empty string past the end of a short row, so rows of any length can be
    // tested. Column 1 holds the product name and column 5 the amount; the total row starts with
    // 合计.
    for (const QStringList &row : cells) {
        if (row.value(1) == QStringLiteral("衬衫"))
            amounts << row.value(5);
        if (row.value(0) == QStringLiteral("合计"))
            total = row.value(5);
    }
    QCOMPARE(amounts, (QStringList{QStringLiteral("0.035"), QStringLiteral("0.035"), QStringLiteral("0.035"), QStringLiteral("2.469")}));
    QCOMPARE(total, QStringLiteral("2.574"));
    // The total returned by the export and the one in the sheet must agree to the last decimal.
    QCOMPARE(run.written.first().total.toPriceText(), total);
}

// Tickets that cannot be written are told in one message naming them, and
// nothing is written over the ticket template.
void tst_tickets::failedTicketsAreToldOnce()
{
    TFormJjjgpdy w;
    w.start->setDate(QDate(2024, 3, 5));
    w.end->setDate(QDate(2024, 3, 5));
    w.BtnOkClick();
    QFile tmpl(WorkTickets::templatePath());
    QVERIFY(tmpl.open(QIODevice::ReadOnly));
    const QByteArray before = tmpl.readAll();
    // Closed before the export so that the test's own handle cannot get in the way; reopening it
    // below also reads from the start again.
    tmpl.close();
    m_prompt->clear();
    // The template itself is chosen as the output file: the export must refuse with one message
    // and leave its bytes as they were.
    m_prompt->fileAnswers << WorkTickets::templatePath();
    w.ActionExportExecute();
    QCOMPARE(m_prompt->messages().size(), 1);
    QVERIFY2(m_prompt->messages().first().startsWith(QStringLiteral("不能输出到程序自己的文件")), qPrintable(m_prompt->messages().first()));
    QVERIFY(tmpl.open(QIODevice::ReadOnly));
    QCOMPARE(tmpl.readAll(), before);
    // An output another program holds open: one message for the two tickets, not one each.
    const QString held = m_home->file(QStringLiteral("held.xls"));
    // The temporary object creates an empty file and closes it at the end of the statement, so the
    // test keeps no handle on it.
    QFile(held).open(QIODevice::WriteOnly);
    // A lock file beside the output and named after it marks the output as held by another
    // program. Its presence is enough, so it is left empty.
    QFile lock(m_home->file(QStringLiteral(".~lock.held.xls#")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.close();
    m_prompt->clear();
    m_prompt->fileAnswers << held;
    w.ActionExportExecute();
    // The tickets of 001 and 002 fail for the same reason and share one message, which gives their
    // count, their names and that reason.
    QCOMPARE(m_prompt->messages().size(), 1);
    QVERIFY2(m_prompt->messages().first().startsWith(QStringLiteral("以下2张工票没有输出：001 张三、002 李四")), qPrintable(m_prompt->messages().first()));
    QVERIFY2(m_prompt->messages().first().contains(QStringLiteral("已经被打开")), qPrintable(m_prompt->messages().first()));
}

// Supplies main; the moc include after it brings in the meta-object code for the Q_OBJECT class
// defined in this source file.
QTEST_MAIN(tst_tickets)
#include "tst_tickets.moc"
