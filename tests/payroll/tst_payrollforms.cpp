/*
 * Drives the payroll screens and the employee selection pane as Qt tests against a freshly seeded
 * database, calling their handlers directly or clicking their buttons. Before each test, init
 * opens a data module, installs a scripted prompt and adds a few employees and piecework records
 * for March 2024; cleanup drops both objects again. The screens take the wage month from Globals
 * and their answers from the scripted prompt, so a test queues its yes/no answers before the call
 * that asks. Results are then checked in the widgets, in the recorded messages and by direct SQL.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "payroll/forms/PeriodPanel.h"
#include "entry/SelectionPane.h"
#include "payroll/PayRun.h"
#include "payroll/forms/TFormCxgzff.h"
#include "payroll/forms/TFormGzff.h"
#include "payroll/TZg.h"
#include "payroll/forms/TFormGzffys.h"
#include "payroll/forms/TFormGzyd.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {
// QVERIFY2 returns only from this helper: a failed statement marks the test as failed, but the
// calling test runs on.
void exec(const QString &sql, const QString &c = TDataModule1::ADOConnection1)
{
    QSqlQuery q(arrangement(c));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Gives the first column of the first row. A failed query and an empty result both give the marker
// text, which shows up in string comparisons.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
// Keeps the order of the rows, so comparisons check sorting as well as membership.
QStringList numbers(DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.value(r, QStringLiteral("bh")).toString();
    return out;
}
} // namespace

class tst_payrollforms : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The data module must be open before the inserts below, which run on its connection.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Prices are in ten-thousandths of a yuan. Employee 001 earns 10 × 3500 = 35000 (3.50) and
        // 3 × 12000 = 36000 (3.60), together 7.10; 002 earns 1.00; 003 has no work. The expected
        // totals in the tests rest on these rows.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into chejian(dm, mc) values ('02', '二车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')",
                              "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '02')",
                              "insert into zgqk(bh, xm, cjdm) values ('003', '王五', '01')",
                              "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 10, 3500, '2024-03-05 00:00:00')",
                              "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 3, 12000, '2024-03-20 00:00:00')",
                              "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (2, 'P1', 1, 10000, '2024-03-21 00:00:00')"})
            exec(QString::fromUtf8(s));
        // Globals outlives a single test and the chooser test changes it, so the month is set anew
        // each time.
        Globals().wageYear = 2024;
        Globals().wageMonth = 3;
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void selectionPane();
    void budgetScreen();
    void chooser();
    void payoutScreen();
    void payoutErrorsOpenTheFile();
    void reversalScreen();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_payrollforms::selectionPane()
{
    SelectionPane p(SelectionPane::Captions{});
    QVERIFY(p.start());
    QCOMPARE(numbers(p.candidates), QStringList({"001", "002", "003"}));
    p.selectAll();
    p.selectAll();   // with no candidates left: nothing changes
    // The order is by workshop first: 001 and 003 belong to 01, 002 to 02.
    QCOMPARE(numbers(p.selected), QStringList({"001", "003", "002"}));
    QVERIFY(numbers(p.candidates).isEmpty());
    p.selectNone();
    QVERIFY(numbers(p.selected).isEmpty());
    p.workshop->setText(QStringLiteral("01"));
    p.selectWorkshop();
    // The second call finds no candidates left in workshop 01 and must not add anyone twice.
    p.selectWorkshop();
    QCOMPARE(numbers(p.selected), QStringList({"001", "003"}));
    // Deselecting puts him back among the candidates at his place by number.
    p.selected.first();
    p.deselectOne();
    QCOMPARE(numbers(p.candidates), QStringList({"001", "002"}));
    p.number->setText(QString());
    p.selectByNumber();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入职工编号!"));
    p.number->setText(QStringLiteral("003"));   // selected already: not a candidate
    p.selectByNumber();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("职工编号003不在待选择的职工中!"));
    p.number->setText(QStringLiteral("002"));
    p.selectByNumber();
    QCOMPARE(numbers(p.selected), QStringList({"003", "002"}));
    p.candidates.first();
    p.selectOne();   // listed by workshop, then order of selection
    QCOMPARE(numbers(p.selected), QStringList({"003", "001", "002"}));
}

void tst_payrollforms::budgetScreen()
{
    TFormGzffys w;
    // The period starts out as the span of the seeded work, from its first date to its last.
    QCOMPARE(w.period->from->date(), QDate(2024, 3, 5));
    QCOMPARE(w.period->to->date(), QDate(2024, 3, 21));
    w.ActionDoExecute();
    // The whole message list is compared, so the notice must come first and the refusal of an
    // empty selection second, with nothing else.
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("注意：本计算结果精确到元，用于测算发放金额，而不能用于实际发放!"),
                                                QStringLiteral("没有选择职工，无法计算")}));
    w.pane->selectAll();
    w.period->precision->setCurrentIndex(1);
    // A child widget also counts as hidden until its window is first shown, so without this the
    // isHidden check would prove nothing.
    w.show();
    w.ActionDoExecute();
    QVERIFY(w.pane->isHidden());
    QCOMPARE(w.result.recordCount(), 3);
    // 3.50 + 3.60 + 1.00 = 8.10; the precision chosen above keeps the decimals.
    QCOMPARE(w.grid->grid->footerText(3), QStringLiteral("8.10"));
    QCOMPARE(w.grid->grid->footerText(1), QStringLiteral("3"));
    // Period mode: only March 1 to 10.
    w.period->range->setChecked(true);
    QVERIFY(!w.period->allValid->isChecked());
    w.period->from->setDate(QDate(2024, 3, 1));
    w.period->to->setDate(QDate(2024, 3, 10));
    w.ActionDoExecute();
    // Only the record of March 5 lies in the period: 10 × 3500 = 35000, or 3.50.
    QCOMPARE(w.grid->grid->footerText(3), QStringLiteral("3.50"));
    // Budgeting only calculates, so no work record may lose its valid flag.
    QCOMPARE(one("select count(*) from jjgzl where yxbz = false").toInt(), 0);
}

void tst_payrollforms::chooser()
{
    TFormGzyd d;
    QCOMPARE(d.year->count(), 22);
    QCOMPARE(d.year->currentText(), QString::number(QDate::currentDate().year()));
    QCOMPARE(d.month->currentText(), QString::number(QDate::currentDate().month()));
    // A three-digit year must be refused and leave the month unconfirmed.
    d.year->setEditText(QStringLiteral("202"));
    d.BtnOkClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("年度录入错误"));
    QVERIFY(!Globals().wageMonthConfirmed);
    d.year->setEditText(QStringLiteral("2008"));
    // The index counts from zero, so 4 selects May.
    d.month->setCurrentIndex(4);
    d.BtnOkClick();
    QVERIFY(Globals().wageMonthConfirmed);
    QCOMPARE(Globals().wageYear, 2008);
    QCOMPARE(Globals().wageMonth, 5);
    TFormGzyd again;
    QVERIFY(!Globals().wageMonthConfirmed);   // cleared on opening
}

void tst_payrollforms::payoutScreen()
{
    TFormGzff w;
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("2024年03月工资发放(")));
    QCOMPARE(w.label->text(), QStringLiteral("202403"));
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("没有选择职工，无法计算,请选择参与发放的职工!"));
    w.pane->selectAll();
    // A single answer is enough here: a no to the first question ends the run before the second is
    // asked.
    m_prompt->yesNoAnswers << false;
    w.ActionDoExecute();
    // Now the second question, the warning that the payout can't be undone, is refused. Nothing
    // may have been written after either attempt.
    m_prompt->yesNoAnswers << true << false;
    w.ActionDoExecute();
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);
    QCOMPARE(m_prompt->calls.last().title,
             QStringLiteral("工作量记录一经发放即被删除，这个过程是不可逆的(建议发放前做数据备份,以备一旦发放错误用来恢复)"));
    m_prompt->yesNoAnswers << true << true;
    w.ActionDoExecute();
    QCOMPARE(one("select count(*) from sfgzb where pc = '202403'").toInt(), 2);   // 003 has nothing: skipped
    // 35000 + 36000 = 71000, which becomes 70000 at the screen's initial precision.
    QCOMPARE(one("select jjgz from sfgzb where bh = '001'").toInt(), 70000);      // 7.10 paid as 7 yuan
    QCOMPARE(w.result.recordCount(), 2);
    // After a payout the screen locks its button and period, so the same screen can't be run
    // again.
    QVERIFY(!w.runButton->isEnabled());
    QVERIFY(!w.period->isEnabled());
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true").toInt(), 0);
    // A second screen of the same month makes a new batch.
    TFormGzff next;
    // Only 003 has unpaid work now, so the new batch holds him alone although everyone is
    // selected.
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (3, 'P1', 1, 10000, '2024-03-22 00:00:00')"));
    next.pane->selectAll();
    m_prompt->yesNoAnswers << true << true;
    next.ActionDoExecute();
    QCOMPARE(next.label->text(), QStringLiteral("202403-1"));
    QCOMPARE(one("select bh from sfgzb where pc = '202403-1'").toString(), QStringLiteral("003"));
}

void tst_payrollforms::payoutErrorsOpenTheFile()
{
    // PostgreSQL needs a separate function for a trigger, while SQLite takes the body inline. Both
    // versions reject the pay row of 001 and let the others through.
    if (testsOnServer()) {
        exec(QStringLiteral("create function refuse() returns trigger language plpgsql as $$ "
                            "begin if new.bh = '001' then raise exception '拒绝'; end if; return new; end $$"));
        exec(QStringLiteral("create trigger refuse before insert on sfgzb for each row execute function refuse()"));
    } else {
        exec(QStringLiteral("create trigger refuse before insert on sfgzb when new.bh = '001' "
                            "begin select raise(abort, '拒绝'); end"));
    }
    TFormGzff w;
    w.pane->selectAll();
    m_prompt->yesNoAnswers << true << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("在工资发放中出现了1条错误！"));
    QCOMPARE(m_prompt->openedFiles, QStringList({m_home->file(QStringLiteral("tmp.txt"))}));
    // One employee's error doesn't stop the run: 002 is still paid, while both work records of 001
    // stay valid and can be paid later.
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 1);
    QCOMPARE(one("select count(*) from jjgzl where zgxh = 1 and yxbz = true").toInt(), 2);
}

QTEST_MAIN(tst_payrollforms)
#include "tst_payrollforms.moc"

// The reversal screen: the batch's figures, the reason required, the
// question, the result; the list shows what is left.
void tst_payrollforms::reversalScreen()
{
    Globals().operatorName = QStringLiteral("系统管理员");
    // Builds the batch without a payout screen. The selection is started first, then filled, and
    // payout reads it.
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    // Precision 2 keeps the decimals, so the batch totals 8.10 as the texts below expect.
    QCOMPARE(PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, QStringLiteral("202403")).paid, 2);
    TFormCxgzff w;
    QCOMPARE(w.batches.recordCount(), 1);
    QCOMPARE(w.details->text(), QStringLiteral("批次202403(工资年月202403)：2人，3条工作量记录；计件工资8.10元，计时工资0.00元，扣款加班0.00元，合计8.10元。"));
    // The button is looked up by its object name, which must stay the same for this test to find
    // it.
    auto *reverse = w.findChild<QPushButton *>(QStringLiteral("BtnReverse"));
    reverse->click();
    // The missing reason is reported and the batch is left as it was.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请输入撤销原因!"));
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 2);
    w.reason->setText(QStringLiteral("选错了职工"));
    // Answered no: nothing changes.
    m_prompt->yesNoAnswers.enqueue(false);
    reverse->click();
    QCOMPARE(m_prompt->calls.last().text, QStringLiteral("确定撤销批次202403的工资发放吗？\n2人，合计8.10元，撤销后这些工作量恢复为未发放。"));
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 2);
    m_prompt->yesNoAnswers.enqueue(true);
    reverse->click();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("撤销完毕!"));
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);
    // All three work records are valid again and belong to no batch, so they can be paid anew.
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true and pc is null").toInt(), 3);
    // The reversal leaves a record of the operator set in Globals and the reason typed in.
    QCOMPARE(one("select czr || '|' || yy from ffcxjl").toString(), QStringLiteral("系统管理员|选错了职工"));
    QCOMPARE(w.batches.recordCount(), 0);
    QCOMPARE(w.details->text(), QStringLiteral("没有发放过的批次。"));
    QVERIFY(w.reason->text().isEmpty());
}
