/*
 * Runs the query and statistics screens on a small seeded wage database and checks what their
 * grids, footers, charts, printed PDFs and saved files show. Each test starts from a new home with
 * the same seed rows, adds or redates records where it needs to, then constructs a form and drives
 * it through its fields and buttons. Expected values are mostly the displayed texts, so formatting
 * and rounding are tested along with the queries. Dialogs and previews go to a scripted prompt,
 * whose answers must be queued before the click that asks for them.
 */
#include "TestSupport.h"
#include "PdfSupport.h"

#include "datastore/DataModule1.h"
#include "datastore/ScriptedPrompt.h"
#include "reports/forms/TFormGzffcx.h"
#include "reports/forms/TFormJjgzlcx.h"
#include "reports/forms/TFormJsgzlcx.h"
#include "reports/forms/TFormKkjbcx.h"
#include "reports/forms/TFormZgqkcx.h"
#include "reports/forms/TFormCjgz.h"
#include "reports/forms/TFormPztj.h"
#include "reports/forms/TFormGzbCx.h"
#include "reports/forms/TFormGzgc.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridModel.h"
#include "datastore/Engine.h"
#include "widgets/GridChart.h"
#include "widgets/GridPane.h"

#include <QCheckBox>
#include <QPushButton>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {
// Runs one statement on the data module's connection; the false keeps the lookup from opening a
// connection that is closed. A failed QVERIFY2 returns from this helper, not from the test that
// called it, so the test is marked failed yet runs on with incomplete data.
void exec(const QString &sql)
{
    // Needs a named variable: the scope has to last until the statement below has run, and a
    // temporary would end on this line.
    const auto scope = payoutRowsScope(sql);
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Gives every record of a record table the work date, paid ones included: a
// paid row cannot be updated, so the rows are taken out and put back.
void redate(const QString &table, const QString &date)
{
    // Lasts for the whole function, because the delete below takes out paid rows too.
    Engine::PaidRecordDeletes scope(TDataModule1::ADOConnection1);
    // The copy holds all columns, paid mark and batch included, so the rows come back unchanged
    // but for gzrq.
    exec(QStringLiteral("create temp table redated as select * from %1").arg(table));
    exec(QStringLiteral("delete from %1").arg(table));
    exec(QStringLiteral("update redated set gzrq = '%1'").arg(date));
    // The columns are paired by position, which works because redated was created from this same
    // table.
    exec(QStringLiteral("insert into %1 select * from redated").arg(table));
    // Without the drop, a second call on the same connection would fail at the create;
    // workshopStatistic calls this twice.
    exec(QStringLiteral("drop table redated"));
}
// The words of a PDF with their right edges, as fractions of the page width.
QList<QPair<QString, double>> wordEdges(const QString &pdf)
{
    const QString html = pdfText(pdf, {QStringLiteral("-bbox")});
    // The first page's width serves for the words of every page, which suits a PDF with equally
    // wide pages. On a page 600 points wide, a word ending at 300 gets 0.5.
    const double width = QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(html).captured(1).toDouble();
    QList<QPair<QString, double>> words;
    // Captures the right edge first and the text second; the pair built below swaps them.
    QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words << qMakePair(m.captured(2), m.captured(1).toDouble() / width);
    }
    return words;
}
// The right edge of the given word, or of the table (every word but the title).
double rightmost(const QList<QPair<QString, double>> &words, const QString &text, bool but = false)
{
    // Lies left of any real edge, so it comes back when no word qualifies. Callers test for a
    // result above 0 to see that something was printed.
    double x = -1;
    // With but false the condition keeps the words equal to text; with but true it keeps all the
    // others.
    for (const auto &w : words)
        if ((w.first == text) != but)
            x = qMax(x, w.second);
    return x;
}
// Reads a column as the grid displays it, one text per record of the screen. The column is found
// by field name, so callers do not depend on the column order.
QStringList column(const QueryScreen &w, const QString &field)
{
    QStringList values;
    const GridModel *m = w.pane->grid->gridModel();
    const int c = m->columnOf(field);
    for (int r = 0; r < w.ds.recordCount(); ++r)
        values << m->displayText(r, c);
    return values;
}
} // namespace

// Fixture for the query screens: init and cleanup run around each test slot, so records that one
// test deletes, redates or adds do not reach the next.
class tst_queries : public QObject
{
    Q_OBJECT
private slots:
    // Builds the data the expected figures rest on. Money columns hold ten-thousandths of a yuan:
    // a dj of 5000 is 0.50, an xsgz of 120000 is 12.00 an hour. Employee 001 has 10 unpaid pieces
    // worth 5.00 and 8 unpaid hours worth 96.00. Employee 002 has left, with 4 pieces worth 2.00
    // already paid in a batch and a deduction of 5.00.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        // The seed statements below look the connection up by name, so the database has to be open
        // before they run.
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01')",
                              "insert into zgqk(xh, bh, xm, cjdm, zt) values (2, '002', '李四', '01', '离职')",
                              "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, sl, dj, czr) values (1, 'JH1', 'P1', 'A', '01', 10, 5000, '甲')",
                              "insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, sl, dj, czr, yxbz, pc) values (2, 'JH1', 'P1', 'A', '01', 4, 5000, '乙', 0, '2024030101')",
                              "insert into jsgzl(zgxh, cjdm, gzsj, xsgz, czr, bz) values (1, '01', 8, 120000, '甲', '夜班')",
                              "insert into kkjb(zgxh, cjdm, je, czr, bz, gzrq) values (2, '01', -50000, '甲', '迟到', '2024-03-05 00:00:00')",
                              "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc) values ('001', '张三', '01', 500000, 960000, 0, '2024030101')",
                              "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc) values ('002', '李四', '01', 200000, 0, -50000, '2024030101')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void lists();
    void payOutFooters();
    void footersAreTheSumsOfTheRowsShown();
    void filterOffersTheListedFields();
    void productStatistic();
    void statisticPrints();
    void batchSlipsAndBankFile();
    void workshopStatistic();
    void payBatches();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// The list screens fill their grids on construction, with no button pressed. Stored codes appear
// as text: a yxbz of 0 reads 否, a product code reads as the product's name.
void tst_queries::lists()
{
    TFormZgqkcx employees;
    QCOMPARE(employees.windowTitle(), QStringLiteral("职工基本情况查询"));
    // The forms are not shown in this test, so it reads the flag that tells whether a filter is
    // asked for on showing.
    QVERIFY(!employees.askFilterOnShow);
    QCOMPARE(column(employees, QStringLiteral("状态")), (QStringList{QStringLiteral("在职"), QStringLiteral("离职")}));

    // Paid and unpaid records alike.
    TFormJjgzlcx pieces;
    QVERIFY(pieces.askFilterOnShow);
    QCOMPARE(column(pieces, QStringLiteral("品名")), (QStringList{QStringLiteral("衬衫"), QStringLiteral("衬衫")}));
    // 10 x 0.50 = 5.00 for the unpaid record and 4 x 0.50 = 2.00 for the paid one.
    QCOMPARE(column(pieces, QStringLiteral("金额")), (QStringList{QStringLiteral("5.00"), QStringLiteral("2.00")}));
    QCOMPARE(column(pieces, QStringLiteral("有效标志")), (QStringList{QStringLiteral("是"), QStringLiteral("否")}));

    TFormJsgzlcx hours;
    QCOMPARE(column(hours, QStringLiteral("小时工资")), QStringList{QStringLiteral("12.00")});
    QCOMPARE(column(hours, QStringLiteral("备注")), QStringList{QStringLiteral("夜班")});

    TFormKkjbcx deductions;
    QCOMPARE(column(deductions, QStringLiteral("金额")), QStringList{QStringLiteral("-5.00")});
    // Stored with a time of 00:00:00, displayed as the date alone.
    QCOMPARE(column(deductions, QStringLiteral("工作日期")), QStringList{QStringLiteral("2024-03-05")});
}

// The two seeded pay rows give the footers: 50.00 + 20.00 = 70.00 of piece wages, -5.00 of
// deductions, and 70.00 + 96.00 - 5.00 = 161.00 in all. The second footer counts the rows.
void tst_queries::payOutFooters()
{
    TFormGzffcx w;
    QCOMPARE(w.windowTitle(), QStringLiteral("计件工资发放情况查询"));
    const GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(m->footerText(0), QStringLiteral("合计"));
    QCOMPARE(m->footerText(1), QStringLiteral("2"));
    QCOMPARE(m->footerText(3), QStringLiteral("70.00"));
    QCOMPARE(m->footerText(5), QStringLiteral("-5.00"));
    QCOMPARE(m->footerText(6), QStringLiteral("161.00"));
}

// Amounts below a fen: every footer is the sum of the figures shown above it,
// and every 合计 the sum of the figures on its row.
void tst_queries::footersAreTheSumsOfTheRowsShown()
{
    {
        // Needed because the seeded jjgzl row of 002 is paid; the block ends the scope before the
        // new records go in.
        Engine::PaidRecordDeletes scope(TDataModule1::ADOConnection1);
        exec(QStringLiteral("delete from jjgzl"));
        exec(QStringLiteral("delete from jsgzl"));
        exec(QStringLiteral("delete from kkjb"));
    }
    exec(QStringLiteral("insert into pinming(dm, mc) values ('P2', '裤子'), ('P3', '外套')"));
    // Three products at 1 x 0.035 each: every row shows 0.04, the footer 0.12 (not 0.11).
    for (const char *p : {"P1", "P2", "P3"})
        exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, cjdm, sl, dj, gzrq) values (1, '%1', '01', 1, 350, '2024-03-01 00:00:00')")
                 .arg(QLatin1String(p)));
    // Half an hour at 0.01: 0.005 of time work in the workshop.
    exec(QStringLiteral("insert into jsgzl(zgxh, cjdm, gzsj, xsgz, gzrq) values (1, '01', 0.5, 100, '2024-03-01 08:00:00')"));
    TFormPztj product;
    product.start->setDate(QDate(2024, 3, 1));
    product.end->setDate(QDate(2024, 3, 1));
    product.BtnRunClick();
    const GridModel *pm = product.pane->grid->gridModel();
    QCOMPARE(product.result.recordCount(), 3);
    const int amount = pm->columnCount() - 1;
    for (int r = 0; r < 3; ++r)
        QCOMPARE(pm->displayText(r, amount), QStringLiteral("0.04"));
    // The three shown figures of 0.04 make 0.12; rounding the exact sum of 0.105 would give 0.11.
    QCOMPARE(pm->footerText(amount), QStringLiteral("0.12"));
    // In this statistic the workshop's piece work is one figure, so its three records are added
    // first and rounded once: 0.105 becomes 0.11, unlike the 0.12 of the product footer.
    TFormCjgz workshop;
    workshop.start->setDate(QDate(2024, 3, 1));
    workshop.end->setDate(QDate(2024, 3, 1));
    workshop.BtnRunClick();
    const GridModel *wm = workshop.pane->grid->gridModel();
    QStringList row;
    for (int c = 2; c < 6; ++c)
        row << wm->displayText(0, c);
    // 0.105 of piece work, 0.005 of time work: 0.11 + 0.01 = 0.12 on the row and in the footers.
    QCOMPARE(row, (QStringList{QStringLiteral("0.11"), QStringLiteral("0.01"), QStringLiteral("0.00"), QStringLiteral("0.12")}));
    QCOMPARE(wm->footerText(5), QStringLiteral("0.12"));
}

// limitTo must leave the dialog with the named fields in the order given, and apply must narrow
// the screen's own records.
void tst_queries::filterOffersTheListedFields()
{
    TFormKkjbcx w;
    FilterDialog f(w.pane->grid, QStringLiteral("万能筛选"));
    f.limitTo({QStringLiteral("工作日期"), QStringLiteral("职工编号"), QStringLiteral("操作人")});
    auto *table = f.findChild<QTableWidget *>(QStringLiteral("FilterTable"));
    QStringList offered;
    for (int r = 0; r < table->rowCount(); ++r)
        offered << table->item(r, 0)->text();
    QCOMPARE(offered, (QStringList{QStringLiteral("工作日期"), QStringLiteral("职工编号"), QStringLiteral("操作人")}));
    // The one deduction belongs to 002, so 001 finds nothing while the partial value 00 does. The
    // second apply has to replace the first condition, otherwise the list would stay empty.
    f.setValue(QStringLiteral("职工编号"), QStringLiteral("001"));
    f.apply();
    QCOMPARE(w.ds.recordCount(), 0);
    f.setValue(QStringLiteral("职工编号"), QStringLiteral("00"));
    f.apply();
    QCOMPARE(w.ds.recordCount(), 1);
}

// Puts records on the edges of the range: midnight of the first day and the last second of the
// last day count, midnight of the day after does not. Its 100 pieces would turn the expected 11
// into 111.
void tst_queries::productStatistic()
{
    redate(QStringLiteral("jjgzl"), QStringLiteral("2024-03-01 00:00:00")); // midnight of the start day
    exec(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj, gzrq) values (1, 'JH1', 'P1', 'A', 1, 5000, '2024-03-02 23:59:59')"));
    exec(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj, gzrq) values (1, 'JH1', 'P1', 'A', 100, 5000, '2024-03-03 00:00:00')"));
    TFormPztj w;
    w.start->setDate(QDate(2024, 3, 2));
    w.end->setDate(QDate(2024, 3, 1));
    // A start after the end is refused with a message; the run after the correction needs no reset
    // first.
    w.BtnRunClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("起始日期不能大于截止日期，请重新录入日期!"));
    w.start->setDate(QDate(2024, 3, 1));
    w.end->setDate(QDate(2024, 3, 2));
    // Unpaid only: 10 + 1 pieces; the paid 4 join when the box is cleared.
    w.BtnRunClick();
    const GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(w.result.recordCount(), 1);
    QCOMPARE(m->displayText(0, 1), QStringLiteral("衬衫"));
    QCOMPARE(m->footerText(3), QStringLiteral("11"));
    // Eleven pieces at 0.50. The chart total further down is compared with this same footer, by
    // then 15 x 0.50 = 7.50.
    QCOMPARE(m->footerText(4), QStringLiteral("5.50"));
    QVERIFY(!w.start->isEnabled() && !w.unpaidOnly->isEnabled());
    // The inputs stay locked after a run, so the dates on the form remain those of the figures
    // shown until the reset opens them.
    w.BtnResetClick();
    QVERIFY(w.start->isEnabled());
    w.unpaidOnly->setChecked(false);
    w.BtnRunClick();
    QCOMPARE(w.pane->grid->gridModel()->footerText(3), QStringLiteral("15"));
    // The chart beside the grid: wages by product, its total the grid's footer.
    const GridChart::Data d = w.chart->data();
    QCOMPARE(d.categories, QStringList{QStringLiteral("衬衫")});
    QCOMPARE(d.series, QStringList{QStringLiteral("金额")});
    QCOMPARE(QString::number(d.total(0), 'f', 2), w.pane->grid->gridModel()->footerText(4));
    w.BtnResetClick();
    QVERIFY(w.chart->data().categories.isEmpty());
}

// The product statistic prints its grid at the columns' own widths, the
// workshop statistic stretches its grid to the page width.
void tst_queries::statisticPrints()
{
    const QString pdf = m_home->file(QStringLiteral("statistic.pdf"));
    // From here on a preview leaves its pages in this file, which wordEdges reads back.
    previewsInto(*m_prompt, pdf);
    redate(QStringLiteral("jjgzl"), QStringLiteral("2024-03-01 00:00:00"));
    TFormPztj product;
    product.start->setDate(QDate(2024, 3, 1));
    product.end->setDate(QDate(2024, 3, 1));
    product.BtnRunClick();
    product.BtnPrintClick();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
    auto words = wordEdges(pdf);
    // The title has no spaces, so the PDF tool reports it as one word and it can be matched whole.
    const QString productTitle = QStringLiteral("20240301-20240301加工品种统计表(仅含未开资数据)");
    QVERIFY(rightmost(words, productTitle) > 0);
    QVERIFY(rightmost(words, QStringLiteral("金额")) > 0);
    const double productRight = rightmost(words, productTitle, true);
    // The lower bound rules out the -1 of an empty result; the upper one shows that the columns
    // kept their widths and leave the right of the page free.
    QVERIFY2(productRight > 0 && productRight < 0.6, qPrintable(QString::number(productRight)));
    // The chart comes after the grid, on a page of its own, as a picture.
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY(images.waitForFinished(WaitCeilingMs));
    QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 3);   // two header lines, one image
    // rightmost gives -1 for a word that was not printed, and no pair in the list has that edge,
    // so this holds just when a page is numbered 2.
    QVERIFY(words.contains(qMakePair(QStringLiteral("第2页"), rightmost(words, QStringLiteral("第2页")))));
    // 导出图表: a PNG where the operator saves it.
    const QString png = m_home->file(QStringLiteral("品种"));
    // Queued without a suffix; the checks below show that .png is added both to the file and in
    // the message.
    m_prompt->fileAnswers.enqueue(png);
    product.findChild<QPushButton *>(QStringLiteral("BtnExportChart"))->click();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("图表已保存:") + png + QStringLiteral(".png"));
    QCOMPARE(QImage(png + QStringLiteral(".png")).size(), QSize(1600, 900));

    TFormCjgz workshop;
    workshop.start->setDate(QDate(2024, 3, 1));
    workshop.end->setDate(QDate(2024, 3, 1));
    workshop.BtnRunClick();
    // Removes the first print, so that the words read next come from the workshop statistic.
    QFile::remove(pdf);
    workshop.BtnPrintClick();
    words = wordEdges(pdf);
    const QString workshopTitle = QStringLiteral("20240301-20240301车间未开工资统计表");
    QVERIFY(rightmost(words, workshopTitle) > 0);
    const double workshopRight = rightmost(words, workshopTitle, true);
    QVERIFY2(workshopRight > 0.85, qPrintable(QString::number(workshopRight)));
}

// Workshop 02 has no records and must still get a row of zeros. The seeded deduction lies outside
// the day asked for, so the -2.00 added here is the one that counts.
void tst_queries::workshopStatistic()
{
    exec(QStringLiteral("insert into chejian(dm, mc) values ('02', '二车间')"));
    redate(QStringLiteral("jjgzl"), QStringLiteral("2024-03-01 00:00:00"));
    redate(QStringLiteral("jsgzl"), QStringLiteral("2024-03-01 08:00:00"));
    exec(QStringLiteral("insert into kkjb(zgxh, cjdm, je, gzrq) values (1, '01', -20000, '2024-03-01 00:00:00')"));
    TFormCjgz w;
    w.start->setDate(QDate(2024, 3, 1));
    w.end->setDate(QDate(2024, 3, 1));
    w.BtnRunClick();
    const GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(w.result.recordCount(), 2);
    QStringList rows;
    for (int r = 0; r < 2; ++r) {
        QStringList line;
        for (int c = 0; c < 6; ++c)
            line << m->displayText(r, c);
        rows << line.join(u'|');
    }
    // Unpaid only: 5.00 piece work, 8 h at 12.00, -2.00; the paid records are not counted.
    QCOMPARE(rows, (QStringList{QStringLiteral("01|一车间|5.00|96.00|-2.00|99.00"), QStringLiteral("02|二车间|0.00|0.00|0.00|0.00")}));
    QCOMPARE(m->footerText(1), QStringLiteral("2"));
    QVERIFY(!w.start->isEnabled());
    // The stacked chart: one bar per workshop, each part a column of the grid.
    const GridChart::Data d = w.chart->data();
    QCOMPARE(d.categories, (QStringList{QStringLiteral("一车间"), QStringLiteral("二车间")}));
    QCOMPARE(d.series, (QStringList{QStringLiteral("应发计件工资"), QStringLiteral("计时工资"), QStringLiteral("扣款加班")}));
    // Series 0 to 2 of the chart are columns 2 to 4 of the grid, so each series total must equal
    // the footer of its column.
    for (int s = 0; s < 3; ++s)
        QCOMPARE(QString::number(d.total(s), 'f', 2), m->footerText(2 + s));
    // Values are indexed by series, then by category: time work is 96.00 in workshop 01 and 0 in
    // 02.
    QCOMPARE(d.values[1], (QList<double>{96.0, 0.0}));
    // Run again: the working table is refilled, not appended to.
    w.BtnResetClick();
    w.BtnRunClick();
    // Rows appended to those of the first run would make this 4.
    QCOMPARE(w.result.recordCount(), 2);
}

// Sets up two batches: the older with both employees and 161.00, the newer with 001 alone and
// 1.00. The records of 001 are stamped with the older label for the composition screen at the end.
void tst_queries::payBatches()
{
    exec(QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc) values ('001', '张三', '01', 10000, 0, 0, '2024040101')"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz, yxbz, pc) values (1, 2, 10000, 0, '2024030101')"));
    // Limited to employee 001, since the record of 002 is already paid and a paid row cannot be
    // updated.
    exec(QStringLiteral("update jjgzl set pc = '2024030101', yxbz = 0 where zgxh = 1"));
    TFormGzbCx w;
    // Newest label first; one employee in the newest.
    QCOMPARE(w.batches.recordCount(), 2);
    const GridModel *up = w.upper->grid->gridModel();
    QCOMPARE(up->displayText(0, 0), QStringLiteral("2024040101"));
    QCOMPARE(up->displayText(0, 1), QStringLiteral("1"));
    QCOMPARE(up->displayText(1, 2), QStringLiteral("161.00"));
    // Batch totals over time: oldest first, each the list's 金额合计.
    const GridChart::Data d = w.chart->data();
    // The chart runs the opposite way to the list: its first value is the list's second row, hence
    // the crossed indexes in the next two checks.
    QCOMPARE(d.categories, (QStringList{QStringLiteral("2024030101"), QStringLiteral("2024040101")}));
    QCOMPARE(QString::number(d.values[0][0], 'f', 2), up->displayText(1, 2));
    QCOMPARE(QString::number(d.values[0][1], 'f', 2), up->displayText(0, 2));
    // The lower list follows the current row of the upper one: the newest batch has one employee,
    // and moving to row 1 brings the two of the older batch.
    QCOMPARE(w.rows.recordCount(), 1);
    w.batches.setCurrentRow(1);
    QCOMPARE(w.rows.recordCount(), 2);
    const GridModel *low = w.lower->grid->gridModel();
    QCOMPARE(low->footerText(0), QStringLiteral("合计"));
    QCOMPARE(low->footerText(1), QStringLiteral("2"));
    QCOMPARE(low->footerText(6), QStringLiteral("161.00"));
    // The exported picture is the screen's chart drawn larger: letters grow
    // with it (the 1600x900 picture shrunk to half is the 800x450 one).
    {
        const QImage big = w.chart->image(QSize(1600, 900)).scaled(800, 450, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_Grayscale8);
        const QImage small = w.chart->image(QSize(800, 450)).convertToFormat(QImage::Format_Grayscale8);
        qint64 differ = 0;
        // A pixel counts as different when its grey is more than 96 levels of 255 away, which lets
        // slight differences from smoothing pass. Fewer than 360000 / 50 = 7200 pixels, 2% of the
        // picture, may differ.
        for (int y = 0; y < 450; ++y)
            for (int x = 0; x < 800; ++x)
                differ += qAbs(int(big.pixel(x, y) & 0xff) - int(small.pixel(x, y) & 0xff)) > 96 ? 1 : 0;
        QVERIFY2(differ < 800 * 450 / 50, qPrintable(QString::number(differ)));
    }
    // The printed signature sheet names its batch and head count.
    const QString pdf = m_home->file(QStringLiteral("batch.pdf"));
    // The current batch is still row 1 from above, so the sheet must name the older label.
    previewsInto(*m_prompt, pdf);
    w.findChild<QPushButton *>(QStringLiteral("BtnPrint"))->click();
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("发放批次: 2024030101")), qPrintable(pdfText(pdf).left(300)));

    // The composition of 张三 in the March batch: his stamped records only.
    TFormGzgc c(QStringLiteral("2024030101"), QStringLiteral("001"));
    QCOMPARE(c.windowTitle(), QStringLiteral("职工编号:001,姓名:张三在工资期别2024030101的计件工资构成明细"));
    // The seeded 8 hours of 001 are unpaid and carry no batch label, so the hours list has just
    // the 2-hour record added above. The one deduction belongs to 002.
    QCOMPARE(c.pieces.recordCount(), 1);
    QCOMPARE(c.hours.recordCount(), 1);
    QCOMPARE(c.deductions.recordCount(), 0);
}

// From the pay-batch query: the slips of the chosen batch in the preview, and
// its bank file where the operator saves it, with who was left out.
void tst_queries::batchSlipsAndBankFile()
{
    exec(QStringLiteral("insert into bank(id, name) values ('B1', '工商银行')"));
    // 001 gets a bank and an account number, 002 gets neither; this decides who goes into the bank
    // file and who is named as left out.
    exec(QStringLiteral("update zgqk set bank = 'B1', xykh = '6222000011112222' where bh = '001'"));
    // Amounts of 100.00 and, in the next row, 2.00. Their batch has the newest label, so it is the
    // one the screen opens on.
    exec(QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', '01', 1000000, 0, 0, '2024040101', '202404')"));
    exec(QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('002', '李四', '01', 20000, 0, 0, '2024040101', '202404')"));
    TFormGzbCx w;
    const QString pdf = m_home->file(QStringLiteral("slips.pdf"));
    previewsInto(*m_prompt, pdf);
    w.findChild<QPushButton *>(QStringLiteral("BtnSlips"))->click();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
    const QString text = pdfText(pdf);
    // Both employees also have pay in the older batch, so a count of 1 shows that its slips are
    // not printed.
    QCOMPARE(text.count(QStringLiteral("职工编号:001")), 1);
    QCOMPARE(text.count(QStringLiteral("职工编号:002")), 1);
    QVERIFY(text.contains(QStringLiteral("100.00")));

    const QString csv = m_home->file(QStringLiteral("代发"));   // no suffix: CSV
    m_prompt->fileAnswers.enqueue(csv);
    w.findChild<QPushButton *>(QStringLiteral("BtnBank"))->click();
    QVERIFY(QFile::exists(csv + QStringLiteral(".csv")));
    // The total covers what went into the file, 100.00, without the 2.00 of the employee left out.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("银行代发文件已生成：1人，合计100.00元。\n以下1人没有列入文件：\n002 李四 2.00元 没有银行帐号"));
    // Cancelled: nothing written, nothing said.
    const int said = int(m_prompt->messages().size());
    // The first click used up the queued answer, so this time the dialog returns no file name.
    w.findChild<QPushButton *>(QStringLiteral("BtnBank"))->click();
    QCOMPARE(m_prompt->messages().size(), said);
}

// Supplies main, which runs the test slots in the order they are declared. The moc include is
// needed after it because the Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_queries)
#include "tst_queries.moc"
