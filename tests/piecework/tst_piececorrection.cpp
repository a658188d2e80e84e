/*
 * Drives the piecework entry, correction, audit and browsing forms against a freshly seeded
 * database and checks both what they show and what they leave in the tables. A test builds a form,
 * sets its widgets or calls its click handlers directly, then reads the result back with plain
 * SQL. Questions and warnings go to a scripted prompt: a test queues its yes/no answers before the
 * click that asks, and reads the recorded messages afterwards. Prices are stored as whole
 * ten-thousandths, so 2500 in a table is 0.25 on a form.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/ScriptedPrompt.h"
#include "piecework/PieceCorrection.h"
#include "piecework/forms/TFormJjgzldrll.h"
#include "piecework/forms/TFormJjgzllr.h"
#include "piecework/forms/TFormJjgzllr1.h"
#include "piecework/forms/TFormJjgzlrsh.h"
#include "piecework/forms/TFormJjgzlxg.h"
#include "piecework/forms/TFormXgJjgzl.h"
#include "entry/WorkRecordHeader.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include "widgets/DateField.h"
#include "widgets/DateField.h"
#include <QDialog>
#include <QMenuBar>
#include <QTimer>
#include <QLabel>
#include <QBrush>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QHeaderView>
#include <QtTest>

#include <functional>

namespace {
// A failing statement marks the running test as failed, but QVERIFY2 returns only from this
// helper, so the test's next lines still run.
void exec(const QString &sql, const QString &connection = TDataModule1::ADOConnection1)
{
    QSqlQuery q(arrangement(connection));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Gives the first column of the first row. A failed query and an empty result both give the text
// <failed>, which then shows up as the actual value in a failed text comparison. The false
// argument keeps the lookup from opening a closed connection by itself.
QVariant one(const QString &sql, const QString &connection = TDataModule1::ADOConnection1)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, so no
// test sees another's records. The helpers stand in a plain private section, which keeps them from
// being run as tests.
class tst_piececorrection : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The data module is opened inside the home, so the home has to exist first. The inserts
        // below need the open connection.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Has to equal the czr value of seeded records 1 and 3. The lists show only this
        // operator's records, so another name here would leave them empty.
        Globals().operatorName = QStringLiteral("录入员");
        // The three work records all belong to process A of line (JH1, P1): 60 + 50 + 5 = 115
        // against 100 planned. That overrun is what the audit, the plan question and the sheet's
        // warning are tested on, so changing one of these quantities shifts expected values in
        // several tests.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into chejian(dm, mc) values ('02', '二车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into pinming(dm, mc) values ('P2', '裤子')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'A', '裁剪', 1000)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'B', '缝制', 2500)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P2', 'A', '裤裁', 3000)",
                              "insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01')",
                              "insert into zgqk(xh, bh, xm, cjdm) values (2, '002', '李四', '02')",
                              "insert into plan(id, rq, dep_id) values ('JH1', '20240301', '01')",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 100)",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P2', 10)",
                              // The operator's unpaid record, priced before the process's price changed.
                              "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) values "
                              "(1, 1, 'JH1', 'P1', 'A', '01', '2024-03-04 00:00:00', 60, 1234, '录入员')",
                              "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, sl, dj, czr) values "
                              "(2, 2, 'JH1', 'P1', 'A', '02', 50, 1000, '别人')",
                              "insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, cjdm, sl, dj, czr, yxbz, pc) values "
                              "(3, 1, 'JH1', 'P1', 'A', '01', 5, 1000, '录入员', 0, '2024030101')"})
            exec(QString::fromUtf8(s));
        keysFollowRows();
    }
    void cleanup()
    {
        // Released in the reverse order of init(), so the prompt is gone before the home it was
        // created in.
        m_prompt.reset();
        m_home.reset();
    }

    void listShowsOwnUnpaidRecords();
    void dialogKeepsStoredPrice();
    void planCheckAsks();
    void moveToAnotherLine();
    void refusals();
    void listDelete();
    void audit();
    void daysBrowser();
    void listsSortByClickedTitle();
    void sheetCheck();
    void sheetSave();
    void sheetSavesOnlyWhatWasChecked();
    void sheetMenuOpensDaysBrowser();

private:
    // A collection-sheet page on the line (JH1, P1), process, workplace 01.
    void fillHeader(TFormJjgzllr1 &w, const QString &process)
    {
        // The plan comes first because processes are looked up within the product of the chosen
        // line: code A is 裁剪 for P1 but 裤裁 for P2. Row 0 of the popup is the P1 line and row 1 the
        // P2 line. A failed step leaves only this helper, with the header half filled.
        w.header->plan->showPopup();
        QVERIFY(w.header->plan->pick(0));
        QVERIFY(w.header->process->setKey(process));
        QVERIFY(w.header->workshop->setKey(QStringLiteral("01")));
    }
    // Types one line into the sheet as a user would. The new row is taken to be the last one, so
    // its index is the record count minus one, read after the insert. Column 0 is the employee
    // number and column 1 the quantity; post() ends the edit, and without it the row would still
    // be open when the page is checked.
    void addRow(TFormJjgzllr1 &w, const QString &number, const QString &quantity)
    {
        GridModel *m = w.pane->grid->gridModel();
        QVERIFY(w.rows->insert());
        const int row = w.rows->recordCount() - 1;
        QVERIFY(m->setData(m->index(row, 0), number, Qt::EditRole));
        QVERIFY(m->setData(m->index(row, 1), quantity, Qt::EditRole));
        QVERIFY(w.rows->post());
    }

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Of the three seeded records only number 1 qualifies: number 2 was entered by someone else, and
// number 3 has yxbz 0 and a pc value, the mark of a record already paid.
void tst_piececorrection::listShowsOwnUnpaidRecords()
{
    TFormJjgzlxg w;
    QCOMPARE(w.windowTitle(), QStringLiteral("计件工作量修改"));
    QCOMPARE(w.ds.recordCount(), 1);
    QCOMPARE(w.ds.fieldValue(QStringLiteral("流水号")).toInt(), 1);
    GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(m->displayText(0, 2), QStringLiteral("一车间"));
    QCOMPARE(m->displayText(0, 4), QStringLiteral("衬衫"));
    QCOMPARE(m->displayText(0, 7), QStringLiteral("裁剪"));
    QCOMPARE(m->footerText(7), QStringLiteral("合计"));
    QCOMPARE(m->footerText(8), QStringLiteral("60"));
    // 60 pieces at 0.1234 make 7.404, shown with two decimals. The current process price of 0.1
    // would give 6.00, so this also proves that the stored price is used.
    QCOMPARE(m->footerText(10), QStringLiteral("7.40"));
}

// The record carries 1234 while its process now costs 1000. Opening and saving without touching
// the process must keep 1234.
void tst_piececorrection::dialogKeepsStoredPrice()
{
    TFormXgJjgzl d(1);
    QCOMPARE(d.header->employee->text(), QStringLiteral("001"));
    QCOMPARE(d.header->name->text(), QStringLiteral("张三"));
    QCOMPARE(d.header->workshopName->text(), QStringLiteral("一车间"));
    QCOMPARE(d.header->productName->text(), QStringLiteral("衬衫"));
    QCOMPARE(d.header->processName->text(), QStringLiteral("裁剪"));
    // Only the display is cut to three decimals. The amount on the next line is worked out from
    // the full price: 60 × 0.1234 = 7.404, whereas 60 × 0.123 would be 7.380.
    QCOMPARE(d.header->price->text(), QStringLiteral("0.123"));
    QCOMPARE(d.amount->text(), QStringLiteral("7.404"));
    QCOMPARE(d.workDate->date(), QDate(2024, 3, 4));
    // Zero is accepted; the stored price (four decimals) is written back unchanged.
    d.quantity->setText(QStringLiteral("0"));
    QCOMPARE(d.amount->text(), QStringLiteral("0.000"));
    d.BtnOkClick();
    QVERIFY(m_prompt->messages().isEmpty());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Joining the columns into one string checks the whole record in a single comparison. A price
    // read back from the label would come out as 1230 instead of 1234.
    QCOMPARE(one(QStringLiteral("select cast(sl as integer) || '|' || dj || '|' || czr || '|' || yxbz from jjgzl where xh = 1")).toString(),
             QStringLiteral("0|1234|录入员|1"));
}

void tst_piececorrection::planCheckAsks()
{
    // 115 recorded of 100 planned already; raising this record by 40 asks first.
    TFormXgJjgzl d(1);
    d.quantity->setText(QStringLiteral("100"));
    // The answer must be queued before the click, since the question is asked and answered inside
    // BtnOkClick().
    m_prompt->yesNoAnswers << false;
    d.BtnOkClick();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("您录入的数量已经超过了当前生产计划数量,继续吗?"));
    // After a no the dialog stays usable with its input intact, so the same object can be saved
    // again below once the answer is yes. The table still holds 60 until then.
    QCOMPARE(d.status->text(), QStringLiteral("没有保存!"));
    QCOMPARE(one(QStringLiteral("select sl from jjgzl where xh = 1")).toDouble(), 60.0);
    m_prompt->yesNoAnswers << true;
    d.BtnOkClick();
    QCOMPARE(one(QStringLiteral("select sl from jjgzl where xh = 1")).toDouble(), 100.0);
    QCOMPARE(d.result(), int(QDialog::Accepted));

    // Lowering the quantity below the plan asks nothing.
    exec(QStringLiteral("delete from jjgzl where xh = 2"));
    // Empties the record of the earlier question, or the check for no calls at all would fail.
    // With record 2 deleted, 100 + 5 pieces remain, and lowering 100 to 90 brings the line to 95
    // of 100.
    m_prompt->clear();
    TFormXgJjgzl lower(1);
    lower.quantity->setText(QStringLiteral("90"));
    lower.BtnOkClick();
    QVERIFY(m_prompt->calls.isEmpty());
    QCOMPARE(one(QStringLiteral("select sl from jjgzl where xh = 1")).toDouble(), 90.0);
}

// Moves a record to another plan line and another employee in one save. Unlike an untouched
// record, one whose line changes takes the current price of its new process.
void tst_piececorrection::moveToAnotherLine()
{
    TFormXgJjgzl d(1);
    // The second row of the plan list is the line (JH1, P2).
    d.header->plan->showPopup();
    QVERIFY(d.header->plan->pick(1));
    QCOMPARE(d.header->productCode->text(), QStringLiteral("P2"));
    QCOMPARE(d.header->productName->text(), QStringLiteral("裤子"));
    // The process code A is kept from the old line but looked up again under P2, which gives
    // another name and a price of 3000, shown as 0.300.
    QCOMPARE(d.header->processName->text(), QStringLiteral("裤裁"));
    QCOMPARE(d.header->price->text(), QStringLiteral("0.300"));
    d.header->employee->setText(QStringLiteral("002"));
    // setText() does not move the keyboard focus, so the handler for leaving the field is called
    // by hand to look up the employee.
    d.header->employeeLeft();
    m_prompt->yesNoAnswers << true; // 60 of 10 planned
    d.BtnOkClick();
    QCOMPARE(one(QStringLiteral("select zgxh || '|' || jhdm || '|' || pmdm || '|' || gxdm || '|' || dj from jjgzl where xh = 1")).toString(),
             QStringLiteral("2|JH1|P2|A|3000"));
    // The save also leaves the plan line marked as finished: 60 pieces are now recorded on it
    // against 10 planned.
    QCOMPARE(one(QStringLiteral("select finished from workplan where pmdm = 'P2'")).toInt(), 1);
}

// Each refusal is checked by its message, and the table is read again to see what was or was not
// stored. The second dialog is corrected one field at a time, so each click meets the next check
// in turn: process, then quantity.
void tst_piececorrection::refusals()
{
    // A record paid in the meantime opens empty and cannot be saved.
    TFormXgJjgzl paid(3);
    QVERIFY(paid.header->employee->text().isEmpty() && paid.header->name->text().isEmpty());
    // The empty employee field is what stops this save, so the paid record keeps its 5 pieces.
    paid.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不存在您录入的职工编号!"));
    QCOMPARE(one(QStringLiteral("select sl from jjgzl where xh = 3")).toDouble(), 5.0);

    // A process since removed from its product.
    exec(QStringLiteral("update jjgzl set gxdm = 'B' where xh = 1"));
    exec(QStringLiteral("delete from pmgx where pmdm = 'P1' and gxdm = 'B'"));
    TFormXgJjgzl removed(1);
    QVERIFY(removed.header->processName->text().isEmpty());
    removed.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请正确选择工序，您录入的工序不存在于当前产品中"));
    removed.header->process->setText(QStringLiteral("A"));
    // Setting the text alone does not look the process up; this call does what choosing it in the
    // list would.
    removed.header->processChosen();
    // The limit lies below zero: -1 is refused here, while 0 is accepted in
    // dialogKeepsStoredPrice().
    removed.quantity->setText(QStringLiteral("-1"));
    removed.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入数量!"));
    removed.quantity->setText(QStringLiteral("1"));
    removed.BtnOkClick();
    // The process was chosen anew, so the record takes today's 1000 in place of its stored 1234.
    QCOMPARE(one(QStringLiteral("select gxdm || '|' || dj from jjgzl where xh = 1")).toString(), QStringLiteral("A|1000"));
}

// Goes through deletion with nothing selected, with a refused question and with one of two rows
// chosen. Record 4 is added under the same operator so that the list holds two rows and the choice
// matters.
void tst_piececorrection::listDelete()
{
    exec(QStringLiteral("insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj, czr) values (4, 2, 'JH1', 'P1', 'B', 1, 2500, '录入员')"));
    TFormJjgzlxg w;
    QCOMPARE(w.ds.recordCount(), 2);
    w.pane->grid->clearSelection();
    w.BtnDeleteClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择要删除的记录!(选择方法:按住ctrl或shift键,点相关记录)"));
    w.pane->grid->selectAll();
    m_prompt->yesNoAnswers << false;
    w.BtnDeleteClick();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("您选择了2条记录要被删除,确认吗?"));
    // The count covers the whole table, the three seeded records and the added one, so a refused
    // question must leave 4.
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl")).toInt(), 4);
    w.pane->grid->clearSelection();
    w.pane->grid->selectRow(1);
    // Both keys are read before the deletion, because row numbers shift once a row is gone.
    // Reading them from the list also keeps the test free of assumptions about its sort order.
    const int chosen = w.ds.value(1, QStringLiteral("流水号")).toInt();
    const int kept = w.ds.value(0, QStringLiteral("流水号")).toInt();
    m_prompt->yesNoAnswers << true;
    w.BtnDeleteClick();
    QCOMPARE(w.ds.recordCount(), 1);
    QCOMPARE(w.ds.fieldValue(QStringLiteral("流水号")).toInt(), kept);
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where xh = %1").arg(chosen)).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl")).toInt(), 3);
    // A selection left behind would point at whichever row moved into the deleted one's place.
    QVERIFY(w.pane->grid->selectedRows().isEmpty());
}

// Building the form already runs the audit: the overruns are there without a click, and the
// progress display is the first recorded call. The result is written to errorworkplan on the
// second connection, not beside the work records.
void tst_piececorrection::audit()
{
    TFormJjgzlrsh w;
    QCOMPARE(w.overruns.recordCount(), 1);
    QCOMPARE(one(QStringLiteral("select workplanid || '|' || pmdm || '|' || gxdm || '|' || gxmc || '|' || cast(jhsl as integer) || '|' || cast(lrsl as integer) "
                                "from errorworkplan"), TDataModule1::ADOConnection2).toString(),
             QStringLiteral("JH1|P1|A|裁剪|100|115"));
    QCOMPARE(w.left->grid->gridModel()->displayText(0, 1), QStringLiteral("衬衫"));
    QCOMPARE(m_prompt->calls.first().kind, QStringLiteral("progress"));
    QCOMPARE(m_prompt->calls.first().title, QStringLiteral("正在审核......"));
    QCOMPARE(m_prompt->calls.first().text, QStringLiteral("2")); // one step per plan line
    // Every operator's records of the line's process, paid or not.
    QCOMPARE(w.records.recordCount(), 3);
    // Makes the paid record the current one, which is the record BtnUpdateClick() acts on.
    w.records.locate(QStringLiteral("流水号"), QStringLiteral("3"));
    w.BtnUpdateClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("已经参与了工资计算，无法修改!"));

    w.right->grid->selectAll();
    m_prompt->yesNoAnswers << true;
    // One yes covers the whole selection, but each record is judged by itself: 1 and 2 are
    // deleted, while paid record 3 stays and is reported under its employee's name. The remaining
    // count of 1 with highest key 3 shows which one survived.
    w.BtnDeleteClick();
    QVERIFY(m_prompt->messages().contains(QStringLiteral("张三已经参与工资计算，不能删除了！")));
    QCOMPARE(one(QStringLiteral("select count(*) || ':' || max(xh) from jjgzl")).toString(), QStringLiteral("1:3"));
    QCOMPARE(w.records.recordCount(), 1);

    // No overrun left: both lists empty.
    w.BtnAuditClick();
    QCOMPARE(w.overruns.recordCount(), 0);
    QCOMPARE(w.records.recordCount(), 0);
}

// A click on a title of the correction list or the day's browser sorts by
// that column, descending first; the next click turns the order.
void tst_piececorrection::listsSortByClickedTitle()
{
    // Two more records give 张三 two rows, so the sort has a tie to settle.
    exec(QStringLiteral("insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj, czr) values "
                        "(6, 2, 'JH1', 'P1', 'B', 2, 2500, '录入员'), (7, 1, 'JH1', 'P1', 'B', 3, 2500, '录入员')"));
    exec(QStringLiteral("update jjgzl set lrrq = now() where xh = 1"));
    // Joins name and key, since the name alone could not tell the two rows of 张三 apart.
    auto rows = [](DataSet &ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.value(r, QStringLiteral("姓名")).toString() + ds.value(r, QStringLiteral("流水号")).toString();
        return out;
    };
    TFormJjgzlxg list;
    TFormJjgzldrll day;
    // Both forms must behave alike, so one sequence of clicks is run over each pair of data set
    // and grid.
    for (auto [ds, grid] : {std::pair{&list.ds, list.pane->grid}, std::pair{&day.ds, day.pane->grid}}) {
        QCOMPARE(rows(*ds), QStringList({"张三1", "李四6", "张三7"}));
        // The header's signal is emitted directly, so the test depends on no mouse position or
        // visible window. The reversed order includes the tie: 张三7 comes before 张三1 when
        // descending and after it when ascending.
        emit grid->horizontalHeader()->sectionClicked(1); // 姓名
        QCOMPARE(ds->sortField(), QStringLiteral("姓名"));
        QCOMPARE(rows(*ds), QStringList({"李四6", "张三7", "张三1"}));
        emit grid->horizontalHeader()->sectionClicked(1);
        QCOMPARE(rows(*ds), QStringList({"张三1", "张三7", "李四6"}));
        emit grid->horizontalHeader()->sectionClicked(0); // 职工编号, descending again
        // Number 002 belongs to 李四 and comes before the two rows of 001, although the last click
        // on the name column had sorted ascending: a new column does not take over the old
        // direction.
        QCOMPARE(rows(*ds), QStringList({"李四6", "张三7", "张三1"}));
    }
}

void tst_piececorrection::daysBrowser()
{
    // Entered yesterday by the same operator: not today's.
    exec(QStringLiteral("insert into jjgzl(xh, zgxh, jhdm, pmdm, gxdm, sl, dj, czr, lrrq) values "
                        "(5, 2, 'JH1', 'P1', 'B', 2, 2500, '录入员', '%1')")
             .arg(QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    TFormJjgzldrll w;
    QCOMPARE(w.windowTitle(), QStringLiteral("当日计件工作量浏览"));
    QCOMPARE(w.ds.recordCount(), 1);
    QCOMPARE(w.ds.fieldValue(QStringLiteral("流水号")).toInt(), 1);
    GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(m->displayText(0, 2), QStringLiteral("一车间"));
    QCOMPARE(m->displayText(0, 4), QStringLiteral("衬衫"));
    QCOMPARE(m->footerText(7), QStringLiteral("合计"));
    // Column 8 holds the amount in this grid, 60 × 0.1234, while in the correction list the same
    // column is the quantity. Column numbers cannot be carried over between the two forms.
    QCOMPARE(m->footerText(8), QStringLiteral("7.40"));
    w.pane->grid->clearSelection();
    w.pane->grid->selectRow(0);
    m_prompt->yesNoAnswers << true;
    w.BtnDeleteClick();
    QCOMPARE(w.ds.recordCount(), 0);
    // One of the two keys remains: yesterday's record 5 was not in the list, so deleting today's
    // row must not touch it.
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where xh in (1, 5)")).toInt(), 1);
    QCOMPARE(m->footerText(8), QStringLiteral("0.00"));

    // The single-record entry opens the browser beside it.
    TFormJjgzllr entry;
    entry.findChild<QPushButton *>(QStringLiteral("BtnBrowse"))->click();
    // The browser is a child of the entry form, which is how it is found and how it is freed with
    // it, yet it has a window of its own.
    auto *browser = entry.findChild<TFormJjgzldrll *>();
    QVERIFY(browser);
    QVERIFY(browser->isWindow());
}

// Covers the page check: the missing header, the control totals, faulty rows, and an overrun that
// only warns. Save is enabled only by a check that finds no blocking error.
void tst_piececorrection::sheetCheck()
{
    TFormJjgzllr1 w;
    addRow(w, QStringLiteral("001"), QStringLiteral("10"));
    w.BtnCheckClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入生产计划!"));
    fillHeader(w, QStringLiteral("B"));
    QCOMPARE(w.header->productName->text(), QStringLiteral("衬衫"));
    // 2500 in the price table; no zeros are added, unlike the correction dialog, which pads to
    // three decimals. The recorded quantity below is 0 because all seeded records are for process
    // A.
    QCOMPARE(w.header->price->text(), QStringLiteral("0.25"));
    QCOMPARE(w.planned->text(), QStringLiteral("100"));
    QCOMPARE(w.recorded->text(), QStringLiteral("0"));
    addRow(w, QStringLiteral("002"), QStringLiteral("20"));
    QCOMPARE(w.rows->value(1, QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    QCOMPARE(w.rows->value(1, QStringLiteral("金额")).toDouble(), 5.0);

    // The page holds 10 + 20 = 30 pieces in 2 rows, and each case sets the page totals against
    // that. A total of 0 counts as not entered and skips its comparison.
    struct Case { const char *quantity; const char *count; bool passes; const char *line; };
    const Case cases[] = {
        {"25", "2", false, "数量合计不符:您录入的数据合计为30"},
        {"30", "3", false, "记录数目合计不符:您录入的记录条数为2"},
        {"30", "2", true, "可以保存"},
        {"0", "0", true, "没有录入记录数合计，系统无法进行记录数校验!"},
    };
    for (const Case &c : cases) {
        // Cleared in each round, so the messages compared after the loop come from the last case
        // alone. The case with both totals at 0 therefore has to stay last.
        m_prompt->clear();
        w.pageQuantity->setText(QLatin1String(c.quantity));
        w.pageCount->setText(QLatin1String(c.count));
        w.BtnCheckClick();
        QVERIFY2(w.memo->toPlainText().contains(QString::fromUtf8(c.line)), qPrintable(w.memo->toPlainText()));
        QCOMPARE(w.saveButton->isEnabled(), c.passes);
    }
    // Totals left at 0 warn twice but do not stop saving.
    QCOMPARE(m_prompt->messages(), (QStringList{QStringLiteral("您没有录入本页数量合计，系统将无法进行数量校验!"),
                                                QStringLiteral("您没有录入记录数合计，系统将无法进行记录数校验!")}));

    // An unknown employee and a zero quantity mark their rows and block saving.
    m_prompt->clear();
    addRow(w, QStringLiteral("999"), QStringLiteral("0"));
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("无此职工!")});
    w.BtnCheckClick();
    // The check writes its reasons into the row's 操作人 field, joined by semicolons, so the field
    // does not hold an operator while the row is faulty.
    QCOMPARE(w.rows->value(2, QStringLiteral("操作人")).toString(), QStringLiteral("无此职工;数量应大于零"));
    QVERIFY(w.memo->toPlainText().contains(QStringLiteral("职工编号999:无此职工;数量应大于零")));
    QVERIFY(!w.saveButton->isEnabled());
    GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(m->data(m->index(2, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(!m->data(m->index(0, 0), Qt::ForegroundRole).isValid());

    // Recorded 115 of 100 for process A: a warning only.
    m_prompt->clear();
    TFormJjgzllr1 over;
    fillHeader(over, QStringLiteral("A"));
    QCOMPARE(over.recorded->text(), QStringLiteral("115"));
    addRow(over, QStringLiteral("001"), QStringLiteral("1"));
    over.pageQuantity->setText(QStringLiteral("1"));
    over.pageCount->setText(QStringLiteral("1"));
    over.BtnCheckClick();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("算上本次录入，本工序的录入数量已经超过了计划数量，请特别注意!")});
    QVERIFY(over.memo->toPlainText().startsWith(QStringLiteral("红色警报：")));
    QVERIFY(over.saveButton->isEnabled());
    // Neither page may be closed while it holds rows.
    QVERIFY(!w.close());
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("还存在没有保存的数据,不能退出!如果不想保存，请先删除录入的数据，然后再退出。"));
    // Two answers, one for each page's question, taken in the order of the two clicks below.
    m_prompt->yesNoAnswers << true << true;
    w.BtnDeleteAllClick();
    over.BtnDeleteAllClick();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("您要删除所有录入的数据,确认吗?"));
    QVERIFY(w.close());
}

// Follows a page whose save succeeds only in part. Stored rows leave the page at once and failed
// rows stay, which is why a second save cannot store anything twice.
void tst_piececorrection::sheetSave()
{
    exec(QStringLiteral("insert into zgqk(xh, bh, xm) values (3, '003', '王五')"));
    TFormJjgzllr1 w;
    fillHeader(w, QStringLiteral("B"));
    w.workDate->setDate(QDate(2024, 3, 9));
    addRow(w, QStringLiteral("001"), QStringLiteral("10"));
    // The row bound to fail stands between two good ones, so the test also shows that a failure
    // does not stop the rows after it.
    addRow(w, QStringLiteral("003"), QStringLiteral("5"));
    addRow(w, QStringLiteral("002"), QStringLiteral("20"));
    w.pageQuantity->setText(QStringLiteral("35"));
    w.pageCount->setText(QStringLiteral("3"));
    w.BtnCheckClick();
    QVERIFY(w.saveButton->isEnabled());
    // The employee 003 leaves the file between the check and the save.
    exec(QStringLiteral("delete from zgqk where xh = 3"));
    w.BtnSaveClick();
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where gxdm = 'B'")).toInt(), 2);
    // Workplace 01 comes from the header for both rows, even though employee 002 belongs to 02.
    // The price and the work date are the page's as well.
    QCOMPARE(joinedRows(QStringLiteral("select zgxh || ':' || cast(sl as integer) || ':' || dj || ':' || cjdm || ':' || jhdm || ':' || pmdm || ':' || "
                                       "gzrq || ':' || czr from jjgzl where gxdm = 'B' order by zgxh")),
             QStringLiteral("1:10:2500:01:JH1:P1:2024-03-09 00:00:00:录入员,2:20:2500:01:JH1:P1:2024-03-09 00:00:00:录入员"));
    // The failed row stays, marked; saving again stores nothing twice.
    QCOMPARE(w.rows->recordCount(), 1);
    QCOMPARE(w.rows->value(0, QStringLiteral("操作人")).toString(), QStringLiteral("保存失败"));
    QVERIFY(!m_prompt->messages().contains(QStringLiteral("保存成功!")));
    w.BtnSaveClick();
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where gxdm = 'B'")).toInt(), 2);
    QVERIFY(!w.close());

    // The last row fixed: the page empties and starts over.
    GridModel *m = w.pane->grid->gridModel();
    QVERIFY(m->setData(m->index(0, 0), QStringLiteral("002"), Qt::EditRole));
    QVERIFY(w.rows->post());
    QVERIFY(!w.saveButton->isEnabled()); // changed since the check
    // The page totals must be lowered to match the one row left, 5 pieces in 1 row; the old 35 and
    // 3 would fail the check.
    w.pageQuantity->setText(QStringLiteral("5"));
    w.pageCount->setText(QStringLiteral("1"));
    w.BtnCheckClick();
    QVERIFY(w.saveButton->isEnabled());
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("保存成功!"));
    QCOMPARE(w.rows->recordCount(), 0);
    QCOMPARE(w.pageQuantity->text(), QStringLiteral("0"));
    QCOMPARE(w.pageCount->text(), QStringLiteral("0"));
    QVERIFY(!w.saveButton->isEnabled());
    // Employee 002 now has two records for this process, 20 and 5 pieces; they are kept apart, not
    // merged.
    QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where gxdm = 'B'")).toInt(), 3);
    QVERIFY(w.close());
}

// A passed check counts only for the page exactly as it was checked. Whatever changes afterwards
// takes the permission to save away until the next check.
void tst_piececorrection::sheetSavesOnlyWhatWasChecked()
{
    TFormJjgzllr1 w;
    fillHeader(w, QStringLiteral("B"));
    addRow(w, QStringLiteral("001"), QStringLiteral("60"));
    w.BtnCheckClick();
    QVERIFY(w.saveButton->isEnabled());
    GridModel *m = w.pane->grid->gridModel();
    // Each kind of change after the check: a quantity, a new row, the header, a page total.
    const std::function<void()> changes[] = {
        [&] { QVERIFY(m->setData(m->index(0, 1), QStringLiteral("-50"), Qt::EditRole)); QVERIFY(w.rows->post()); },
        [&] { QVERIFY(w.rows->insert()); w.rows->cancel(); },
        [&] { QVERIFY(w.header->workshop->setKey(QStringLiteral("02"))); },
        [&] { w.workDate->setDate(w.workDate->date().addDays(-1)); },
        [&] { w.pageCount->setText(QStringLiteral("7")); },
    };
    // Each round first restores the quantity and the page count, so the check passes and the
    // disabled button can only come from the change under test. The workplace and the date stay
    // changed between rounds, which does not affect the check. Even a row inserted and cancelled
    // again counts as a change.
    for (const auto &change : changes) {
        m->setData(m->index(0, 1), QStringLiteral("60"), Qt::EditRole);
        w.rows->post();
        w.pageCount->setText(QStringLiteral("0"));
        w.BtnCheckClick();
        QVERIFY(w.saveButton->isEnabled());
        change();
        QVERIFY(!w.saveButton->isEnabled());
        // Calls the handler directly, past the disabled button, so the handler itself has to
        // refuse.
        w.BtnSaveClick(); // refused: nothing stored
        QCOMPARE(one(QStringLiteral("select count(*) from jjgzl where gxdm = 'B'")).toInt(), 0);
    }
    // After a save the recorded quantity holds the page: the next page of 60 is over the plan of 100.
    QVERIFY(w.header->workshop->setKey(QStringLiteral("01")));
    m->setData(m->index(0, 1), QStringLiteral("60"), Qt::EditRole);
    w.rows->post();
    w.pageCount->setText(QStringLiteral("0"));
    w.BtnCheckClick();
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("保存成功!"));
    // The header survives a save and its recorded quantity is brought up to date, from 0 to 60.
    // The next page needs no new header, and its check reaches 60 + 60 = 120 of 100.
    QCOMPARE(w.recorded->text(), QStringLiteral("60"));
    addRow(w, QStringLiteral("002"), QStringLiteral("60"));
    w.BtnCheckClick();
    QVERIFY(w.memo->toPlainText().contains(QStringLiteral("红色警报")));
}

// The collection sheet offers the day's browser on its menu as well as on its button (modal).
void tst_piececorrection::sheetMenuOpensDaysBrowser()
{
    TFormJjgzllr1 w;
    w.show();
    auto *menu = w.findChild<QMenuBar *>();
    QVERIFY(menu);
    QAction *entry = w.findChild<QAction *>(QStringLiteral("ActionBrowse"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("当日录入浏览"));
    QVERIFY(menu->actions().contains(entry));
    QString opened;
    // Queued before the trigger because the trigger does not return while the modal dialog is
    // open; the timer fires inside the dialog's own event loop and closes it. If no dialog
    // appears, the text stays empty and the final comparison fails.
    QTimer::singleShot(0, this, [&opened] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle() + (dialog->findChild<TFormJjgzldrll *>() ? QStringLiteral("|browser") : QString());
            dialog->reject();
        }
    });
    entry->trigger();
    QCOMPARE(opened, QStringLiteral("当日计件工作量浏览|browser"));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, required because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(tst_piececorrection)
#include "tst_piececorrection.moc"
