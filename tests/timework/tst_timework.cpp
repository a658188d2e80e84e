/*
 * Checks how time work, deductions and attendance are entered and corrected, through the forms,
 * the WorkEntry functions and plain SQL. Most tests fill the fields of a form, call its save or
 * delete handler, and then compare the message, the fields left on screen and the stored row.
 * Every test starts from a new data module with one workshop and two employees, of whom only 001
 * has a workshop. The operator name set in init() goes into saved time work and also decides which
 * records the time work correction screen offers.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "entry/SelectionPane.h"
#include "entry/WorkRecordHeader.h"
#include "timework/forms/TFormCqxxwh.h"
#include "timework/forms/TFormJsgzllr.h"
#include "timework/forms/TFormJsgzlxg.h"
#include "timework/forms/TFormKkjblr.h"
#include "timework/forms/TFormKkjbxg.h"
#include "timework/forms/TFormPlkkjblr.h"
#include "timework/WorkEntry.h"
#include "widgets/DBNavigator.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QDateEdit>
#include "widgets/DateField.h"
#include "widgets/DateField.h"
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QtTest>

namespace {
// A failing statement is recorded as a test failure, but QVERIFY2 leaves only this helper and the
// calling test goes on. Statements that are expected to fail must therefore not go through it.
void exec(const QString &sql)
{
    // The second argument keeps Qt from opening the connection itself, so openDataModule() must
    // have run before.
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Returns the first value of the first row, or the text <failed> when the statement fails or finds
// no row, so that a comparison shows the marker instead of an empty value.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
} // namespace

// Qt Test runs the private slots as tests in the order of their declaration, with init() before
// and cleanup() after each one. A new test must be declared among them to be run.
class tst_timework : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        Globals().operatorName = QStringLiteral("录入员");
        // The workshop goes in before the employee who names its code. Employee 002 gets no
        // workshop on purpose: the batch test needs one entry that cannot be stored.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into zgqk(bh, xm, xb, cjdm) values ('001', '张三', '男', '01')",
                              "insert into zgqk(bh, xm) values ('002', '无车间')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        // Released in the reverse order of init(): the prompt goes before the home that was set up
        // first.
        m_prompt.reset();
        m_home.reset();
    }

    void timeWorkEntry();
    void timeWorkDateTyped();
    void timeWorkCorrection();
    void deductionEntry();
    void deductionCorrection();
    void batchIsAllOrNothing();
    void attendanceCurrentAndHistory();
    void attendanceEntry();
    void entriesRefuseWhatCouldNeverBePaid();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// The time work's date is typed with its time of day or without (the time
// shown stays), and Enter and Tab leave it.
void tst_timework::timeWorkDateTyped()
{
    TFormJsgzllr w;
    w.show();
    // Key clicks and focus need a window that is really on screen, so the test waits for it before
    // typing.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.date->setFocus();
    QTRY_VERIFY(w.date->hasFocus());
    // Selecting the whole text makes the typed characters replace the date shown instead of being
    // inserted into it.
    w.date->selectAll();
    QTest::keyClicks(w.date, QStringLiteral("20240305 8:30"));
    QTest::keyClick(w.date, Qt::Key_Return);
    QCOMPARE(w.date->dateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    QVERIFY(!w.date->hasFocus());
    QCOMPARE(w.date->text(), QStringLiteral("2024年3月5日 08:30"));
    w.date->setFocus();
    w.date->selectAll();
    QTest::keyClicks(w.date, QStringLiteral("2024-3-6"));
    QTest::keyClick(w.date, Qt::Key_Tab);
    // Only the date was typed, so 08:30 from the entry before is kept.
    QCOMPARE(w.date->dateTime(), QDateTime(QDate(2024, 3, 6), QTime(8, 30)));
    QVERIFY(!w.date->hasFocus());
    // A stray digit is said, and the date stays.
    w.date->setFocus();
    w.date->selectAll();
    QTest::keyClicks(w.date, QStringLiteral("5"));
    QTest::keyClick(w.date, Qt::Key_Tab);
    QVERIFY(m_prompt->messages().last().contains(QStringLiteral("不是正确的日期")));
    QCOMPARE(w.date->date(), QDate(2024, 3, 6));
}

void tst_timework::timeWorkEntry()
{
    TFormJsgzllr w;
    // The handler stops at the first missing value: hours, then wage, then employee. Filling them
    // in one at a time shows that order.
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入工作时间!"));
    w.hours->setText(QStringLiteral("7.5"));
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入每小时工资!"));
    w.wage->setText(QStringLiteral("12"));
    // The amount follows the fields before anything is saved: 7.5 hours at 12 make 90.
    QCOMPARE(w.amount->text(), QStringLiteral("90"));
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择职工!"));
    w.header->employee->setText(QStringLiteral("001"));
    // Setting the text by code does not move the focus, so the lookup that fills in name and
    // workshop is called by hand.
    w.header->employeeLeft();
    QCOMPARE(w.header->name->text(), QStringLiteral("张三"));
    QCOMPARE(w.header->workshopName->text(), QStringLiteral("一车间"));
    w.remark->setText(QStringLiteral("夜班"));
    w.BtnSaveClick();
    QCOMPARE(w.status->text(), QStringLiteral("保存成功!"));
    // Wages are stored as whole ten-thousandths, so 12 becomes 120000, while the hours stay 7.5.
    // In SQL, joining with a null gives null, so a column left empty would also fail this
    // comparison.
    QCOMPARE(one("select gzsj || '|' || xsgz || '|' || cjdm || '|' || czr || '|' || bz from jsgzl").toString(),
             QStringLiteral("7.5|120000|01|录入员|夜班"));
    // The rate, the date and the remark stay for the next employee.
    QVERIFY(w.header->employee->text().isEmpty() && w.header->name->text().isEmpty() && w.hours->text().isEmpty());
    QCOMPARE(w.wage->text(), QStringLiteral("12"));
    QCOMPARE(w.remark->text(), QStringLiteral("夜班"));
}

void tst_timework::timeWorkCorrection()
{
    // Four records, each differing in what decides whether it is offered: entered now, entered in
    // 2020, entered by another operator, and one with yxbz 0 and a pc. The screen for today shows
    // the first, the other screen the first two.
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz, czr) values (1, 1, 10000, '录入员')"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz, czr, lrrq) values (1, 2, 10000, '录入员', '2020-01-01 08:00:00')"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz, czr) values (1, 3, 10000, '别人')"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzsj, xsgz, czr, yxbz, pc) values (1, 4, 10000, '录入员', 0, '202001')"));
    TFormJsgzlxg today(true);
    QCOMPARE(today.ds.recordCount(), 1);
    TFormJsgzlxg all(false);
    QCOMPARE(all.ds.recordCount(), 2);
    // Editing writes the record through the view.
    all.ds.first();
    // The dataset uses the view's column name, while the check below reads gzsj from the table
    // itself.
    all.ds.setFieldValue(QStringLiteral("工作小时数"), 1.5);
    QVERIFY(all.ds.post());
    QCOMPARE(one("select count(*) from jsgzl where gzsj = 1.5").toInt(), 1);
    // The answers are used in order: the first deletion is declined and leaves both rows, the
    // second is confirmed.
    m_prompt->yesNoAnswers << false << true;
    all.deleteCurrent();
    QCOMPARE(all.ds.recordCount(), 2);
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("确定要删除吗?"));
    all.deleteCurrent();
    QCOMPARE(all.ds.recordCount(), 1);
    // Four records were inserted and one was deleted; those that the screen does not offer are
    // untouched.
    QCOMPARE(one("select count(*) from jsgzl").toInt(), 3);
}

void tst_timework::deductionEntry()
{
    TFormKkjblr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入金额!"));
    QVERIFY(w.amount->hasFocus());
    // Typed key by key because the input is filtered: the letter is dropped, and -5a0.5 becomes
    // -50.5.
    QTest::keyClicks(w.amount, QStringLiteral("-5a0.5"));
    QCOMPARE(w.amount->text(), QStringLiteral("-50.5"));
    w.header->employee->setText(QStringLiteral("001"));
    w.header->employeeLeft();
    w.date->setDate(QDate(2024, 3, 5));
    w.remark->setPlainText(QStringLiteral("迟到罚款"));
    w.BtnSaveClick();
    QCOMPARE(w.status->text(), QStringLiteral("保存成功!"));
    // The amount is stored times 10000, so -50.5 becomes -505000, and the date is stored with
    // midnight as its time.
    QCOMPARE(one("select je || '|' || gzrq || '|' || bz || '|' || cjdm from kkjb").toString(),
             QStringLiteral("-505000|2024-03-05 00:00:00|迟到罚款|01"));
    // Unlike the time work screen, this one clears the remark along with the amount; only the date
    // stays for the next entry.
    QVERIFY(w.amount->text().isEmpty() && w.remark->toPlainText().isEmpty());
    QCOMPARE(w.date->date(), QDate(2024, 3, 5));
}

// No answer is queued, and the empty call list at the end proves that the deletion neither asked
// nor reported anything.
void tst_timework::deductionCorrection()
{
    exec(QStringLiteral("insert into kkjb(zgxh, je, czr) values (1, -100, '录入员')"));
    exec(QStringLiteral("insert into kkjb(zgxh, je, czr) values (1, 200, '录入员')"));
    TFormKkjbxg w;
    QCOMPARE(w.ds.recordCount(), 2);
    w.ActionDelExecute();   // no question asked here
    QCOMPARE(w.ds.recordCount(), 1);
    QVERIFY(m_prompt->calls.isEmpty());
}

void tst_timework::batchIsAllOrNothing()
{
    TFormPlkkjblr w;
    w.pane->selectAll();
    w.amount->setText(QStringLiteral("-20"));
    w.BtnSaveClick();   // 002 has no workshop: nothing of the batch is stored
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("批量加班扣款操作失败，请检查是否存在职工无车间信息!"));
    // Employee 001 could have been stored alone; a count of 0 shows that this entry was not kept
    // either.
    QCOMPARE(one("select count(*) from kkjb").toInt(), 0);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusBar1"))->text(), QStringLiteral("批量加班扣款操作失败，请检查是否存在职工无车间信息!"));
    w.pane->selectNone();
    w.pane->workshop->setText(QStringLiteral("01"));
    // Choosing by workshop 01 takes 001 and leaves out 002, so the batch can succeed: one row of
    // -20 times 10000, which is -200000.
    w.pane->selectWorkshop();
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("批量加班扣款操作成功!"));
    QCOMPARE(one("select count(*) || '|' || sum(je) from kkjb").toString(), QStringLiteral("1|-200000"));
    // The status bar named the employee whose entry was written.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("StatusBar1"))->text(), one("select z.bh from kkjb k join zgqk z on z.xh = k.zgxh").toString() + QStringLiteral("保存成功!"));
    QVERIFY(w.amount->text().isEmpty());
    QCOMPARE(w.pane->selected.recordCount(), 0);   // a new selection
    w.amount->setText(QString());
    // The selection again includes 002, yet the message is about the amount, so the amount is
    // checked before the entries are tried.
    w.pane->selectAll();
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入金额!"));
}

void tst_timework::entriesRefuseWhatCouldNeverBePaid()
{
    // The serial numbers are given here so that the calls below can name employee 9 directly; 001
    // was numbered by the database and is looked up.
    exec(QStringLiteral("insert into zgqk(xh, bh, xm, cjdm, zt) values (9, '009', '走了', '01', '离职')"));
    exec(QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (8, '008', '无状态', '01')"));
    const int working = one("select xh from zgqk where bh = '001'").toInt();
    const QDateTime day(QDate(2024, 3, 5), QTime(8, 0));
    // An employee who has left: refused by the core and by the entry screens' employee field.
    WorkEntry::Result r = WorkEntry::saveTimeWork(9, QStringLiteral("01"), day, QStringLiteral("1"), QStringLiteral("10"),
                                                  QString(), QStringLiteral("录入员"));
    QCOMPARE(r.message, QStringLiteral("该职工已经离职，不能录入!"));
    // A refusal also names the field to return to, which the caller can use to place the focus.
    QCOMPARE(r.focus, WorkEntry::Field::Employee);
    r = WorkEntry::saveDeduction(9, QStringLiteral("01"), day.date(), QStringLiteral("-5"), QString(), QStringLiteral("录入员"));
    QCOMPARE(r.message, QStringLiteral("该职工已经离职，不能录入!"));
    // A deduction needs a workshop that exists.
    for (const char *workshop : {"", "99"}) {
        r = WorkEntry::saveDeduction(working, QString::fromUtf8(workshop), day.date(), QStringLiteral("-5"), QString(),
                                     QStringLiteral("录入员"));
        QCOMPARE(r.message, QStringLiteral("请选择正确的车间!"));
        QCOMPARE(r.focus, WorkEntry::Field::Workshop);
    }
    QCOMPARE(one("select (select count(*) from jsgzl) + (select count(*) from kkjb)").toInt(), 0);
    TFormKkjblr w;
    w.header->employee->setText(QStringLiteral("009"));
    w.header->employeeLeft();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("该职工已经离职，不能录入!"));
    // A refused employee must not stay chosen in the header; a serial number of zero or less means
    // that none is.
    QVERIFY(w.header->serialNumber() <= 0);
    // The offered list holds the working employees, those without a status among them.
    QStringList offered;
    for (const QStringList &row : w.header->employee->rows())
        offered << row.value(0);
    QVERIFY(offered.contains(QStringLiteral("008")) && offered.contains(QStringLiteral("001")));
    QVERIFY(!offered.contains(QStringLiteral("009")));

    // Attendance days or times below zero are refused by the store, in Chinese.
    TFormCqxxwh a;
    GridModel *m = a.pane->grid->gridModel();
    // The table is still empty, so the new record is row 0 of the grid, and the cells below are
    // set there.
    QVERIFY(a.ds.insert());
    QVERIFY(m->setData(m->index(0, m->columnOf(QStringLiteral("zgbh"))), QStringLiteral("001"), Qt::EditRole));
    QVERIFY(m->setData(m->index(0, m->columnOf(QStringLiteral("ts"))), QStringLiteral("-2"), Qt::EditRole));
    QVERIFY(!a.pane->nav->doPost());
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("天(次)数的内容不符合要求，没有保存!"));
    QCOMPARE(one("select count(*) from cqb").toInt(), 0);
    exec(QStringLiteral("insert into cqb(zgbh, ts) values ('001', 1)"));
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    // This update bypasses the form, so the refusal comes from the database itself. It is run
    // directly because exec() would count the expected failure against the test.
    QVERIFY(!q.exec(QStringLiteral("update cqb set ts = -1")));
    QCOMPARE(one("select ts from cqb").toInt(), 1);
}

// The moc code must follow the class because the class is declared in this source file. Member
// functions may still be defined further down.
QTEST_MAIN(tst_timework)
#include "tst_timework.moc"

void tst_timework::attendanceCurrentAndHistory()
{
    // Rows count as current when pc is null or empty, and as history once it holds a year-month
    // such as 202402. That gives two current rows and one of history.
    exec(QStringLiteral("insert into cqb(zgbh, rq, lx, ts, pc) values ('001', '2024-03-04 00:00:00', '请假', 2, null)"));
    exec(QStringLiteral("insert into cqb(zgbh, rq, lx, ts, pc) values ('001', '2024-03-05 00:00:00', '迟到', 1, '')"));
    exec(QStringLiteral("insert into cqb(zgbh, rq, lx, ts, pc) values ('001', '2024-02-05 00:00:00', '旷工', 1, '202402')"));
    TFormCqxxwh w;
    QCOMPARE(w.windowTitle(), QStringLiteral("出勤信息维护"));
    QVERIFY(w.current->isChecked());
    QCOMPARE(w.ds.recordCount(), 2);
    QVERIFY(w.pane->nav->button(DBNavigator::Insert)->isEnabled());

    // History rows are shown with their wage year-month and cannot be changed.
    w.history->setChecked(true);
    QCOMPARE(w.ds.recordCount(), 1);
    GridModel *m = w.pane->grid->gridModel();
    const int pcColumn = m->columnOf(QStringLiteral("pc"));
    QCOMPARE(m->displayText(0, pcColumn), QStringLiteral("202402"));
    // The lock is checked at three levels: the grid cell, the navigator buttons and the dataset,
    // so that history cannot be changed by going around one of them.
    QVERIFY(!(m->flags(m->index(0, m->columnOf(QStringLiteral("ts")))) & Qt::ItemIsEditable));
    QVERIFY(!w.pane->nav->button(DBNavigator::Insert)->isEnabled());
    QVERIFY(!w.pane->nav->button(DBNavigator::Delete)->isEnabled());
    QVERIFY(!w.ds.edit());

    // Back to the current rows: editable again, and a deletion removes only that row.
    w.current->setChecked(true);
    QCOMPARE(w.ds.recordCount(), 2);
    QVERIFY(w.ds.edit());
    // The edit only proved that the rows can be changed again; it is cancelled so that the
    // deletion starts from an unchanged record.
    w.ds.cancel();
    w.ds.first();
    QVERIFY(w.ds.remove());
    // Three rows were inserted, so two remain, and the next check makes sure that the history row
    // is one of them.
    QCOMPARE(one("select count(*) from cqb").toInt(), 2);
    QCOMPARE(one("select count(*) from cqb where pc = '202402'").toInt(), 1);
}

void tst_timework::attendanceEntry()
{
    // Having left must not remove 002 from the attendance list, although the deduction screen
    // refuses such employees.
    exec(QStringLiteral("update zgqk set zt = '离职' where bh = '002'"));
    TFormCqxxwh w;
    GridModel *m = w.pane->grid->gridModel();
    const int typeColumn = m->columnOf(QStringLiteral("lx"));
    QStringList types;
    for (const QStringList &r : m->lookupRows(typeColumn))
        types << r.value(0);
    QCOMPARE(types, (QStringList{QStringLiteral("请假"), QStringLiteral("旷工"), QStringLiteral("迟到"), QStringLiteral("早退")}));
    // The employee list holds those who have left as well.
    QStringList numbers;
    for (const QStringList &r : m->lookupRows(m->columnOf(QStringLiteral("zgbh"))))
        numbers << r.value(0);
    QCOMPARE(numbers, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));

    // A row entered through the grid for an employee who has left.
    QVERIFY(w.ds.insert());
    QVERIFY(m->setData(m->index(0, m->columnOf(QStringLiteral("zgbh"))), QStringLiteral("002"), Qt::EditRole));
    // The cell takes a QDate, and the store keeps it as text with midnight added: 2024-03-08
    // 00:00:00.
    QVERIFY(m->setData(m->index(0, m->columnOf(QStringLiteral("rq"))), QDate(2024, 3, 8), Qt::EditRole));
    QVERIFY(m->setData(m->index(0, typeColumn), QStringLiteral("早退"), Qt::EditRole));
    QVERIFY(m->setData(m->index(0, m->columnOf(QStringLiteral("ts"))), QStringLiteral("3"), Qt::EditRole));
    QVERIFY(w.ds.post());
    // A new record has a null pc, which makes it a current one. Without coalesce that null would
    // turn the whole joined text into null.
    QCOMPARE(one("select zgbh || '|' || rq || '|' || lx || '|' || ts || '|' || coalesce(pc, '<null>') from cqb").toString(),
             QStringLiteral("002|2024-03-08 00:00:00|早退|3|<null>"));
    QCOMPARE(w.ds.recordCount(), 1);
    // The test never set the name; the grid shows it for the number 002 that was entered.
    QCOMPARE(m->displayText(0, m->columnOf(QStringLiteral("xm"))), QStringLiteral("无车间"));
    QCOMPARE(m->displayText(0, typeColumn), QStringLiteral("早退"));
}
