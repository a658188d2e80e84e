/*
 * Exercises the payroll screens end to end: a form is built, driven by clicks, typed keys or
 * direct calls, and then checked in its grid, in the messages it gave and in the database rows it
 * left. The tests share no data, because each one starts from a fresh home with the same few
 * employees, wage items and amounts. Questions, messages and file choices go to a scripted prompt,
 * so an answer has to be queued before the action that asks for it. Amounts are stored as whole
 * numbers of 1/10000 yuan, so 10000000 in an SQL text is 1000.00 on a screen.
 */
#include "TestSupport.h"
#include "Typing.h"

#include "datastore/LookupCatalogue.h"
#include "datastore/Money.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/SqlDate.h"
#include "payroll/FixedWages.h"
#include "payroll/WageCalc.h"
#include "entry/SelectionPane.h"
#include "payroll/forms/TFormGssz.h"
#include "payroll/forms/TFormGsyk.h"
#include "payroll/forms/TFormGzjsbf.h"
#include "payroll/MonthlyTable.h"
#include "payroll/forms/TFormGzxmdm.h"
#include "payroll/forms/TFormGzxmsz.h"
#include "payroll/forms/TFormJjgzZdy.h"
#include "payroll/forms/TFormPlgdgzwh.h"
#include "payroll/forms/TFormYgzffcx.h"
#include "payroll/forms/TFormYgzff.h"
#include "shell/forms/Startup.h"
#include "payroll/forms/TFormZggzwh.h"
#include "payroll/forms/TFormZgjs.h"
#include "payroll/forms/TFormZxfjkc.h"
#include "widgets/DBNavigator.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QtTest>

namespace {

// The connection is looked up by this name in every helper call instead of being kept as a
// QSqlDatabase, so no handle of the helpers outlives the home that a test tears down.
const QString Acc = TDataModule1::ADOConnection1;

// Runs one statement with its values bound in order to the question marks. A failed QVERIFY2
// returns from this helper only: the failure is recorded with the SQL text, but the calling test
// goes on with its next line.
void exec(const QString &sql, const QVariantList &params = {})
{
    // Kept in a named variable so that the scope lasts until the statement has run; an unnamed
    // temporary would end on this line, before the exec below.
    const auto scope = payoutRowsScope(sql, Acc);
    // The false keeps Qt from opening the connection itself if it is closed, so a helper works on
    // the connection the test opened or fails.
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    QVERIFY2(q.exec(), qPrintable(sql));
}

// Reads the first column of the first row. An SQL error and an empty result both come back as the
// text <failed>, which shows up as the actual value when a string comparison does not hold.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}

QString je(const char *bh, const char *item)
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.prepare(QStringLiteral("select je from gdgz where zgbh = ? and gzxmdm = ?"));
    q.addBindValue(QLatin1String(bh));
    q.addBindValue(QLatin1String(item));
    return q.exec() && q.next() ? Money::fromDb(q.value(0)).toString(2) : QStringLiteral("<none>");
}

// The rows of a grid as shown, "cell|cell|...".
QStringList shownRows(const GridModel *m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < m->columnCount(); ++c)
            line << m->displayText(r, c).trimmed();
        out << line.join(u'|');
    }
    return out;
}

QStringList footers(const GridModel *m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->footerText(c);
    return out;
}

QStringList titles(const GridModel *m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->column(c).title;
    return out;
}

} // namespace

// Qt Test finds the private slots by name and calls init and cleanup around each test function,
// and again for each row of a data-driven one. The tests therefore need no fixed order and may
// change any table they like.
class tst_monthlyforms : public QObject
{
    Q_OBJECT
private slots:
    // The program's look and keys, as the program installs them.
    void initTestCase() { ApplyProgramLook(*qApp); }
    void init()
    {
        // The home and its data module must exist before the first exec below, which needs the
        // open connection.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
        exec(QStringLiteral("update glgzjsbf set csz = 12 where id = 1"));
        exec(QStringLiteral("update glgzjsbf set csz = 50 where id = 2"));
        // The hiring date is reckoned back from today, so the months worked stay at 25 whenever
        // the test is run. With 12 months a step and 50 yuan for each, as set above, 25 months
        // make 2 whole steps and a work-age wage of 100.00.
        const QString hired = SqlDate::fromDateTime(QDateTime::currentDateTime().addDays(-762)); // 25 months
        exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) values ('001', '张三', '01', ?)"), {hired});
        exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) values ('002', '李四', '01', ?)"), {hired});
        // This employee has left but keeps a fixed wage of A01 below. He must be missing from wage
        // tables and from the employee list, yet he still counts as a holder of the item when
        // somebody tries to delete it.
        exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, zt) values ('009', '已走', '01', '离职')"));
        // The 1 in kk makes A02 a deduction: its amount is stored positive and shown negative in
        // the wage grids. With autocal 0 both items are custom ones whose amounts are typed, not
        // computed.
        exec(QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values ('A01', '基本工资', 0, 0), ('A02', '房租', 1, 0)"));
        // 001 holds GL and KQ with 0 because their amounts are computed when they are needed. 002
        // gets nothing here, so the tests that need him to have a wage must add it themselves.
        exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000), ('001', 'A02', 1000000), "
                            "('001', 'GL', 0), ('001', 'KQ', 0), ('009', 'A01', 10000000)"));
    }
    void cleanup()
    {
        // Taken down in the reverse order of init, so the prompt goes while the home still exists.
        m_prompt.reset();
        m_home.reset();
    }

    void monthlyTableScreen();
    void withholdingSheetScreen();
    // Not a test itself: Qt Test pairs it with withholdingSettings by the _data suffix and runs
    // that test once for each row added here. Renaming one of the two without the other breaks the
    // pairing.
    void withholdingSettings_data();
    void withholdingSettings();
    void netWageThroughTheScreens();
    void pretaxItemIsADeduction();
    void basesTypedByKeyboard();
    void deductionsFollowTheMonthTyped();
    void remakeQuestion();
    void queryScreen();
    void fixedWagesScreen();
    void batchScreen();
    void itemSettings();
    void calculationMethods();
    void customAttributes();
    void itemCodes();
    void codeCellTakesListedItemsOnly();
    void heldItemIsNotDeleted();
    void batchAmountMustBeGiven();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Takes the screen through its refusals first and a successful run last, so the count of 0 rows in
// between proves that the refused runs left nothing behind.
void tst_monthlyforms::monthlyTableScreen()
{
    TFormYgzff w;
    QCOMPARE(w.yearMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    QVERIFY(w.withPiece->isChecked());
    // Six digits but month 13: the right length alone does not make a valid year-month.
    w.yearMonth->setText(QStringLiteral("202413"));
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("年月错误!!")});
    // Piece-class wages asked for without a pay-out of the month: both messages, nothing made.
    m_prompt->clear();
    // The piece-class box is still ticked from the start, and no pay-out of 202403 exists in the
    // fresh home, which is what brings up the two messages.
    w.yearMonth->setText(QStringLiteral("202403"));
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(),
             (QStringList{QStringLiteral("您选择了包含对应年月计件工资，这需要您首先做对应年月的“计件类工资发放”，请先做对应的操作后再做这个操作!"),
                          QStringLiteral("如果您不想包含对应年月的计件工资，请不要选择包含对应年月计件工资！")}));
    QCOMPARE(one(QStringLiteral("select count(*) from ygzffb")).toInt(), 0);
    // Fixed wages only: 1000 - 100 + 100 (work age) + 260 (attendance) = 1260; the leaver is absent.
    m_prompt->clear();
    w.withPiece->setChecked(false);
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("发放完毕!")});
    // The columns follow the items that occur in the table, the computed ones before the custom
    // ones. The J columns are absent because the run was made without piece-class wages.
    const GridModel *m = w.pane->grid->gridModel();
    QCOMPARE(titles(m), (QStringList{QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("工龄工资"), QStringLiteral("考勤工资"),
                                     QStringLiteral("基本工资"), QStringLiteral("房租"), QStringLiteral("合计"), QStringLiteral("领取人")}));
    QCOMPARE(shownRows(m), QStringList{QStringLiteral("001|张三|100.00|260.00|1000.00|-100.00|1260.00|")});
    // The footer counts the employees under the name and sums the amount columns; the deduction
    // enters with its minus sign, so 100 + 260 + 1000 - 100 gives 1260.00. The last column has no
    // footer text.
    QCOMPARE(footers(m), (QStringList{QStringLiteral("合计"), QStringLiteral("1"), QStringLiteral("100.00"), QStringLiteral("260.00"),
                                      QStringLiteral("1000.00"), QStringLiteral("-100.00"), QStringLiteral("1260.00"), QString()}));
    // Print and export go through the seam.
    w.ActionPrintExecute();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
}

// Covers the three ways a second run for the same month can end. The fixed wage is doubled after
// the first run, so the total on screen tells whether the old table or a new one is being shown.
void tst_monthlyforms::remakeQuestion()
{
    TFormYgzff w;
    w.yearMonth->setText(QStringLiteral("202403"));
    w.withPiece->setChecked(false);
    w.ActionDoExecute();
    exec(QStringLiteral("update gdgz set je = 20000000 where zgbh = '001' and gzxmdm = 'A01'"));
    // No: the existing table is shown unchanged.
    m_prompt->clear();
    m_prompt->yesNoAnswers << false;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->calls.first().text, QStringLiteral("本月工资表已经制作过了，重新制作吗?如果再次发放将清除先前的工资表！"));
    // Field 6 is the total. A table made anew would have shown 2260.00, since A01 went from 1000
    // to 2000 in the meantime.
    QCOMPARE(shownRows(w.pane->grid->gridModel()).value(0).section(u'|', 6, 6), QStringLiteral("1260.00"));
    // Yes, but with piece-class wages and no pay-out: the old table stays.
    m_prompt->yesNoAnswers << true;
    w.withPiece->setChecked(true);
    w.ActionDoExecute();
    // The table keeps one row per employee and item: A01, A02, GL and KQ of 001 make the 4. They
    // must outlive a run that was answered with Yes but then refused, so the old rows may not be
    // cleared before the pay-out has been checked.
    QCOMPARE(one(QStringLiteral("select count(*) from ygzffb where ny = '202403'")).toInt(), 4);
    // Yes with a pay-out: made anew with the new amount and the J columns.
    exec(QStringLiteral("insert into sfgzb(bh, xm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', 5000000, 0, -200000, '202403', '202403')"));
    m_prompt->clear();
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("发放完毕!")});
    QCOMPARE(shownRows(w.pane->grid->gridModel()),
             QStringList{QStringLiteral("001|张三|100.00|260.00|2000.00|-100.00|500.00|0.00|-20.00|2740.00|")});
}

void tst_monthlyforms::queryScreen()
{
    {
        // The form that makes the table lives in its own block and is gone before the query form
        // is built, so the query has to find the rows in the database.
        TFormYgzff make;
        make.yearMonth->setText(QStringLiteral("202403"));
        make.withPiece->setChecked(false);
        make.ActionDoExecute();
    }
    TFormYgzffcx w;
    // The piece-class box is hidden but ticked, which is why the J columns appear below even for a
    // table made without piece-class wages.
    QVERIFY(w.doButton->isHidden() && w.withPiece->isHidden() && w.withPiece->isChecked());
    w.yearMonth->setText(QStringLiteral("202403"));
    w.queryButton->click();
    // The year-month is locked while a result is shown, so the rows and the month beside them
    // cannot drift apart; clearing closes the result and unlocks the box.
    QVERIFY(!w.yearMonth->isEnabled());
    const QStringList t = titles(w.pane->grid->gridModel());
    QVERIFY(t.contains(QStringLiteral("计件工资")) && t.contains(QStringLiteral("扣款加班")));
    QCOMPARE(w.result.recordCount(), 1);
    w.clearButton->click();
    QVERIFY(w.yearMonth->isEnabled());
    QVERIFY(!w.result.isActive());
    // A month without a table shows nothing.
    w.yearMonth->setText(QStringLiteral("209901"));
    w.queryButton->click();
    QVERIFY(!w.result.isActive());
    // Slips and bank file of the year-month entered: a table that exists goes
    // to the preview; a missing table or a wrong month is said.
    w.clearButton->click();
    w.slipsButton->click();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("该月的月工资表还没有制作!"));
    w.yearMonth->setText(QStringLiteral("202413"));
    w.bankButton->click();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("年月错误!!"));
    w.yearMonth->setText(QStringLiteral("202403"));
    w.slipsButton->click();
    QCOMPARE(m_prompt->calls.last().kind, QStringLiteral("preview"));
    // Only the end of the title is compared, so whatever precedes it is left open. The month is
    // written out in words, not as the six digits typed.
    QVERIFY(m_prompt->calls.last().title.endsWith(QStringLiteral("工资条 2024年03月")));
}

// Checks the employee list together with the two views that follow its current row: the record
// fields and the grid of that employee's wages.
void tst_monthlyforms::fixedWagesScreen()
{
    TFormZggzwh w;
    // Working employees only.
    QCOMPARE(w.employees.recordCount(), 2);
    QVERIFY(!w.employees.locate(QStringLiteral("职工编号"), QStringLiteral("009")));
    // Moving to 001 is what fills the fields and the wage grid checked below. The failed search
    // for 009 just before must not be mistaken for a position.
    QVERIFY(w.employees.locate(QStringLiteral("职工编号"), QStringLiteral("001")));
    QCOMPARE(w.record.value(QStringLiteral("姓名"))->text(), QStringLiteral("张三"));
    QCOMPARE(w.record.value(QStringLiteral("工龄月数"))->text(), QStringLiteral("25"));
    const GridModel *m = w.wagePane->grid->gridModel();
    // Rent negative, GL the work-age wage (2 steps of 50), KQ 0; the total 1000 - 100 + 100.
    QCOMPARE(shownRows(m), (QStringList{QStringLiteral("A01|基本工资|1000.00|1000.00"), QStringLiteral("A02|房租|100.00|-100.00"),
                                        QStringLiteral("GL|工龄工资|0.00|100.00"), QStringLiteral("KQ|考勤工资|0.00|0.00")}));
    QCOMPARE(footers(m).mid(2), (QStringList{QStringLiteral("合计："), QStringLiteral("1000.00")}));
    // A new row gets the employee's number; the J items are not offered.
    QVERIFY(w.wages.insert());
    // The code is set before the item exists in the catalogue, and the item is added before the
    // post. This works because a value set directly does not pass the grid's cell editor, and the
    // store looks at the code when the row is posted.
    w.wages.setFieldValue(QStringLiteral("gzxmdm"), QStringLiteral("A03"));
    exec(QStringLiteral("insert into gzdmb(dm, mc) values ('A03', '补贴')"));
    w.wages.setFieldValue(QStringLiteral("je"), Money::fromYuan(50).toDb());
    QVERIFY(w.wages.post());
    QCOMPARE(je("001", "A03"), QStringLiteral("50.00"));
    // The footer follows the post without the grid being reopened: 1000.00 plus the new 50.00.
    QCOMPARE(w.wagePane->grid->gridModel()->footerText(3), QStringLiteral("1050.00"));
    QList<QStringList> items;
    QVERIFY(Lookups::read(Lookups::wageItems(), &items));
    for (const QStringList &i : items)
        QVERIFY(!i.value(0).startsWith(u'J'));
}

// One form is used for the whole sequence, so operator, item and amount keep their values from
// step to step unless a step sets them. Clearing the prompt before a step keeps its messages apart
// from those of the step before.
void tst_monthlyforms::batchScreen()
{
    TFormPlgdgzwh w;
    w.pane->selectAll();
    QVERIFY(w.item->setKey(QStringLiteral("A01")));
    QCOMPARE(w.itemName->text(), QStringLiteral("基本工资"));
    // "/" 0 is refused before the question.
    w.op->setCurrentText(QStringLiteral("/"));
    w.amount->setText(QStringLiteral("0"));
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("除数不能够为零!")});
    // One call in total means that the message was the only thing to reach the user: no question
    // came before it and none after it.
    QVERIFY(m_prompt->calls.size() == 1);
    // "+" 50: asked, done; 002 gets the item with 50, 001 has 1050.
    m_prompt->clear();
    w.op->setCurrentText(QStringLiteral("+"));
    w.amount->setText(QStringLiteral("50"));
    // The answer is queued before the action, because the question is asked and answered inside
    // ActionDoExecute.
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->calls.first().text, QStringLiteral("您要将所选择职工的“基本工资”在原金额上加上：50元, 您确定吗?"));
    QCOMPARE(m_prompt->calls.first().title, QStringLiteral("询问"));
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("批量调整固定工资完成!")});
    QCOMPARE(je("001", "A01"), QStringLiteral("1050.00"));
    // 002 did not hold the item, so his old amount counts as 0 and adding 50 creates the row with
    // 50.00.
    QCOMPARE(je("002", "A01"), QStringLiteral("50.00"));
    // No: nothing changes.
    m_prompt->clear();
    // No answer is queued for this run, and the unchanged amount shows that it counts as a No;
    // another addition would have made 100.00.
    w.ActionDoExecute();
    QCOMPARE(je("002", "A01"), QStringLiteral("50.00"));
    // A computed item: told so, and 0 for everyone.
    m_prompt->clear();
    QVERIFY(w.item->setKey(QStringLiteral("GL")));
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), (QStringList{QStringLiteral("这个工资项目为系统自动计算项目，本次操作仅对没有这个工资项目的职工增加此项目，其金额将由系统自动计算！"),
                                                QStringLiteral("批量调整固定工资完成!")}));
    // The amount box still says 50 from before, but a computed item takes no amount from it: 002
    // gets the row with 0.00.
    QCOMPARE(je("002", "GL"), QStringLiteral("0.00"));
    // An item that does not exist; the empty operator.
    m_prompt->clear();
    // Set as text because the code is not in the list; setKey is used in the steps where the key
    // has to be found.
    w.item->setText(QStringLiteral("ZZ"));
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不存在这个工资项目!"));
    // The sixth entry, after the five operators. The unknown item is still in its box, yet the
    // last thing said is about the operator.
    w.op->setCurrentIndex(5);
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请选择调整方式(=、+、-、*、/)!"));
    // Nobody selected: not reported as done.
    m_prompt->clear();
    w.pane->selectNone();
    w.op->setCurrentText(QStringLiteral("="));
    QVERIFY(w.item->setKey(QStringLiteral("A01")));
    w.ActionDoExecute();
    // Without a selection the message takes the place of the one that reports completion, so a run
    // that touched nobody cannot look like a finished one.
    QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("没有选择职工，请先选择要调整固定工资的职工!")});
}

void tst_monthlyforms::itemSettings()
{
    TFormGzxmsz w;
    // Custom items left, computed right.
    QCOMPARE(w.custom.recordCount(), 5); // J00, J01, J02, A01, A02
    QCOMPARE(w.computed.recordCount(), 2);
    // The parameters of the current computed item: GL its work-age rows, KQ the attendance rows.
    QVERIFY(w.computed.locate(QStringLiteral("dm"), QStringLiteral("GL")));
    w.toggleParameters();
    QVERIFY(!w.detail->isHidden());
    QCOMPARE(w.detail->currentWidget(), static_cast<QWidget *>(w.workAgePane));
    // Closes the parameters before the move to KQ, so the next opening has to pick the page for
    // the new current item.
    w.toggleParameters();
    QVERIFY(w.computed.locate(QStringLiteral("dm"), QStringLiteral("KQ")));
    w.toggleParameters();
    QCOMPARE(w.detail->currentWidget(), static_cast<QWidget *>(w.attendancePane));
    // A new custom item, closed with No: the catalogue is unchanged.
    QVERIFY(w.custom.insert());
    w.custom.setFieldValue(QStringLiteral("dm"), QStringLiteral("B01"));
    w.custom.setFieldValue(QStringLiteral("mc"), QStringLiteral("奖金"));
    // Closing with a row still in insert asks whether to save, and the answer must be waiting by
    // then. No drops the row, which the count of 0 confirms.
    m_prompt->yesNoAnswers << false;
    w.close();
    QCOMPARE(m_prompt->calls.first().text, QStringLiteral("数据已经发生了改变，保存吗?"));
    QCOMPARE(one(QStringLiteral("select count(*) from gzdmb where dm = 'B01'")).toInt(), 0);
    // Saved, it is a plain item and offered to employees.
    TFormGzxmsz again;
    QVERIFY(again.custom.insert());
    again.custom.setFieldValue(QStringLiteral("dm"), QStringLiteral("B01"));
    again.custom.setFieldValue(QStringLiteral("mc"), QStringLiteral("奖金"));
    QVERIFY(again.custom.post());
    // A new row is posted without autocal being given, so this reads the value the screen or the
    // store supplies: 0, a custom item.
    QCOMPARE(one(QStringLiteral("select autocal from gzdmb where dm = 'B01'")).toInt(), 0);
    QList<QStringList> items;
    QVERIFY(Lookups::read(Lookups::wageItems(), &items));
    bool offered = false;
    for (const QStringList &i : items)
        offered = offered || i.value(0) == QLatin1String("B01");
    QVERIFY(offered);
    // A duplicate code is refused in Chinese and the row stays in edit.
    QVERIFY(again.custom.insert());
    again.custom.setFieldValue(QStringLiteral("dm"), QStringLiteral("A01"));
    const DbResult dup = again.custom.post();
    QVERIFY(!dup);
    // UNIQUE is the word SQLite uses in its own constraint error; its absence shows that the raw
    // database text does not reach the user.
    QVERIFY(!dup.message().contains(QStringLiteral("UNIQUE")));
    // The row stays in insert after the refusal, so what was typed can be corrected. It has to be
    // cancelled here, or closing the form would find a pending change.
    QCOMPARE(again.custom.state(), DataSet::State::Insert);
    again.custom.cancel();
}

// Shows that a parameter changed on the screen reaches the calculation itself and not just the
// grid.
void tst_monthlyforms::calculationMethods()
{
    TFormGzjsbf w;
    QCOMPARE(w.pages->count(), 3);
    QCOMPARE(w.pages->tabText(2), QStringLiteral("计件工资计算办法"));
    // 每月满勤天数 20 instead of 26, saved on closing: the next attendance wage uses it.
    QVERIFY(w.attendance.locate(QStringLiteral("csmc"), WageCalc::FullDays));
    QVERIFY(w.attendance.setFieldValue(QStringLiteral("csz"), 20));
    m_prompt->yesNoAnswers << true;
    w.close();
    QCOMPARE(m_prompt->messages(), QStringList());
    QCOMPARE(m_prompt->calls.first().text, QStringLiteral("数据已经发生了改变，保存吗?"));
    // The full attendance wage was 260 for 26 days, which is 10 a day; with 20 days it becomes
    // 200. The value is read through WageCalc after the form has closed, so it can come only from
    // what was saved.
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), 200.0);
}

void tst_monthlyforms::customAttributes()
{
    // This screen differs from the item settings in how it closes: both pages may hold an unposted
    // row, and both are written without a question.
    TFormJjgzZdy w;
    QVERIFY(w.attributes.isActive());
    QVERIFY(!w.items.isActive()); // read when its page is first shown
    QVERIFY(w.attributes.insert());
    w.attributes.setFieldValue(QStringLiteral("属性名称"), QStringLiteral("难度系数"));
    // Changing the page opens the second data set while the first one still has its new row
    // pending; the count at the end proves that the row was not lost by the switch.
    w.pages->setCurrentIndex(1);
    QVERIFY(w.items.isActive());
    QVERIFY(w.items.insert());
    w.items.setFieldValue(QStringLiteral("名称"), QStringLiteral("长度"));
    w.items.setFieldValue(QStringLiteral("类型"), QStringLiteral("数字"));
    // Closing saves what is pending, without asking.
    w.reject();
    QVERIFY(m_prompt->calls.isEmpty());
    QCOMPARE(one(QStringLiteral("select count(*) from 工序属性表")).toInt(), 1);
    QCOMPARE(one(QStringLiteral("select 类型 from 计件工作量属性")).toString(), QStringLiteral("数字"));
}

void tst_monthlyforms::itemCodes()
{
    TFormGzxmdm w;
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The five custom items and the two computed ones together: J00, J01, J02, A01, A02, GL and
    // KQ.
    QCOMPARE(w.ds.recordCount(), 7);
    QVERIFY(w.ds.locate(QStringLiteral("dm"), QStringLiteral("J00")));
    QCOMPARE(w.status->text(), QStringLiteral("提示:工资项目代码用于描述每月固定工资构成,可以任意添加修改,对于计件工资,计时工资,加班扣款,系统已经内含,无需设置."));
}

// The fixed-wage grid's code cell takes the items its list offers, typed or
// picked; a code the catalogue lacks or a pay-out sum is refused at once.
void tst_monthlyforms::codeCellTakesListedItemsOnly()
{
    TFormZggzwh w;
    QVERIFY(w.employees.locate(QStringLiteral("职工编号"), QStringLiteral("002")));
    QVERIFY(w.wages.insert());
    DataGrid *grid = w.wagePane->grid;
    const QModelIndex cell = grid->gridModel()->index(w.wages.currentRow(), 0);
    // Plays a user typing into the cell without showing the window: the delegate creates its
    // editor, the text is set, and setModelData commits it as leaving the cell would. The QVERIFY
    // inside returns from the lambda only, not from the test.
    auto type = [&](const QString &code) {
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo && combo->isEditable());
        combo->setEditText(code);
        grid->itemDelegate()->setModelData(combo, grid->gridModel(), cell);
    };
    // ZZZ is not in the catalogue at all, while J00 is there but belongs to the pay-out. Both get
    // the same message and leave the field empty, and the row stays open for the next code.
    for (const QString &code : {QStringLiteral("ZZZ"), QStringLiteral("J00")}) {
        m_prompt->clear();
        type(code);
        QCOMPARE(m_prompt->messages(), QStringList{QStringLiteral("工资项目代码“") + code + QStringLiteral("”不存在或不能在这里使用，请从列表中选择!")});
        QVERIFY(w.wages.fieldValue(QStringLiteral("gzxmdm")).toString().isEmpty());
    }
    m_prompt->clear();
    type(QStringLiteral("A02"));
    QVERIFY(m_prompt->messages().isEmpty());
    QCOMPARE(w.wages.fieldValue(QStringLiteral("gzxmdm")).toString(), QStringLiteral("A02"));
    w.wages.setFieldValue(QStringLiteral("je"), Money::fromYuan(30).toDb());
    QVERIFY(w.wages.post());
    QCOMPARE(je("002", "A02"), QStringLiteral("30.00"));
    // Whatever reaches the store past the grid is refused there, with the program's own words.
    QVERIFY(w.wages.insert());
    // Setting the field directly goes around the cell editor, so the refusal at the post must come
    // from behind the grid. The message then names the rule instead of the single code.
    w.wages.setFieldValue(QStringLiteral("gzxmdm"), QStringLiteral("J01"));
    QVERIFY(!w.wages.post());
    QCOMPARE(w.wages.lastError(), QStringLiteral("工资项目代码必须是工资项目代码表中的项目，且不能是J00、J01、J02(计件类工资)!"));
    w.wages.cancel();
}

// Deleting an item employees hold says how many hold it and deletes nothing.
void tst_monthlyforms::heldItemIsNotDeleted()
{
    TFormGzxmdm w;
    QVERIFY(w.ds.locate(QStringLiteral("dm"), QStringLiteral("A01")));
    // Yes is queued so that the refusal cannot be put down to an unanswered question. The holders
    // are 001 and 009: an employee who has left still counts, hence the 2 in the message.
    m_prompt->yesNoAnswers << true;
    w.pane->nav->button(DBNavigator::Delete)->trigger();
    QCOMPARE(m_prompt->messages().last(),
             QStringLiteral("有2个职工的固定工资使用工资项目“A01”，不能删除!请先在“职工固定工资维护”中删除这些职工的这个项目。"));
    QCOMPARE(one(QStringLiteral("select count(*) from gzdmb where dm = 'A01'")).toInt(), 1);
}

// An empty amount means something only for a computed item; a pay-out sum is no fixed item.
void tst_monthlyforms::batchAmountMustBeGiven()
{
    TFormPlgdgzwh w;
    w.pane->selectAll();
    QVERIFY(w.item->setKey(QStringLiteral("A01")));
    w.op->setCurrentText(QStringLiteral("="));
    w.amount->clear();
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages(), QStringList{FixedWages::NoAmountText});
    // The count of 1 shows that the missing amount is noticed before the user is asked to confirm,
    // so the = operator cannot overwrite the old wage with 0.
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(je("001", "A01"), QStringLiteral("1000.00"));
    // A computed item takes an empty amount.
    m_prompt->clear();
    QVERIFY(w.item->setKey(QStringLiteral("GL")));
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), FixedWages::DoneText);
    // J00 is not a fixed wage item.
    m_prompt->clear();
    // Typed as text, since the pay-out items are not in the list. With a valid amount and a Yes,
    // the item itself is the only reason left to refuse.
    w.item->setText(QStringLiteral("J00"));
    w.amount->setText(QStringLiteral("5"));
    m_prompt->yesNoAnswers << true;
    w.ActionDoExecute();
    QCOMPARE(m_prompt->messages().last(), FixedWages::MissingItemText);
    QCOMPARE(one(QStringLiteral("select count(*) from gdgz where gzxmdm = 'J00'")).toInt(), 0);
}

// The withholding sheet screen: the month's figures per employee of its
// table, this month's income and tax summed in the footer (as the rows show
// them), exported as shown; a bad year-month and a month without a table said.
void tst_monthlyforms::withholdingSheetScreen()
{
    // 30000.00 yuan in stored units. It must be there before the tables are made, since the sheet
    // works on the months' wage tables and 002 has no wage from init.
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('002', 'A01', 300000000)"));
    // Three consecutive months are made because the figures are cumulative: the sheet of March
    // needs January and February for the income so far and the tax already withheld.
    for (const char *ym : {"202601", "202602", "202603"})
        QVERIFY(MonthlyTable::make(QString::fromLatin1(ym), false));
    TFormGsyk w;
    QCOMPARE(titles(w.pane->grid->gridModel()).mid(3, 3), (QStringList{"本期收入", "累计收入", "累计减除费用"}));
    w.yearMonth->setText(QStringLiteral("202613"));
    w.BtnQueryClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("年月错误!!"));
    w.yearMonth->setText(QStringLiteral("202605"));
    w.BtnQueryClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("202605没有月工资表。"));
    QCOMPARE(w.pane->grid->gridModel()->rowCount(), 0);
    w.yearMonth->setText(QStringLiteral("202603"));
    // The number of messages is remembered so that the check after the query can show that a month
    // with a table is loaded without a word.
    const qsizetype said = m_prompt->messages().size();
    w.BtnQueryClick();
    QCOMPARE(m_prompt->messages().size(), said);
    const QStringList rows = shownRows(w.pane->grid->gridModel());
    QCOMPARE(rows.size(), 2);
    // 李四: 30,000 a month, no contributions: 90,000 − 15,000 = 75,000 at 10 % − 2,520 = 4,980; 2,480 withheld before → 2,500.
    QCOMPARE(rows[1], QStringLiteral("002|李四||30000.00|90000.00|15000.00|0.00|0.00|75000.00|10%|2520.00|4980.00|2480.00|2500.00"));
    const QStringList foot = footers(w.pane->grid->gridModel());
    QCOMPARE(foot.value(0), QStringLiteral("合计"));
    QCOMPARE(foot.value(1), QStringLiteral("2"));
    // The amounts of 001 are taken from his row as shown and not written out, so the footer is
    // held to the sum of the two visible rows whatever his own wage comes to.
    const double income = rows[0].section(u'|', 3, 3).toDouble() + 30000.0;
    QCOMPARE(foot.value(3), QString::number(income, 'f', 2));
    QCOMPARE(foot.value(13), QString::number(rows[0].section(u'|', 13, 13).toDouble() + 2500.0, 'f', 2));
    // Exported as shown, into the program folder under the sheet's title.
    w.BtnExportClick();
    const QString file = m_home->file(QStringLiteral("202603个人所得税扣缴表.xls"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The export can be read as UTF-8 text despite its .xls name, which is what makes the plain
    // search for a name and an amount possible.
    const QString exported = QString::fromUtf8(f.readAll());
    QVERIFY2(exported.contains(QStringLiteral("2500.00")) && exported.contains(QStringLiteral("李四")), qPrintable(exported.left(400)));
}

// The withholding settings: shown with the defaults, saved as typed, and
// refused (nothing written) outside the rules.
void tst_monthlyforms::withholdingSettings_data()
{
    QTest::addColumn<QString>("housing");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("said");      // empty: saved
    QTest::addColumn<QString>("stored");    // gssz afterwards
    // Rates are stored in hundredths of a percent and the base limits in 1/10000 yuan: 8.00 %
    // becomes 800, 12 % becomes 1200, 4000 becomes 40000000 and 20000 becomes 200000000. The
    // leading 1 is the ticked withholding box.
    QTest::newRow("saved") << "12" << "4000" << "20000" << "" << "1|800|200|50|1200|40000000|200000000";
    // Each refused row breaks one rule and keeps the other values acceptable, so its message can
    // be traced to that rule. Here 12.5 has a permitted number of decimals and fails on the upper
    // limit alone.
    QTest::newRow("housing fund above 12 %") << "12.5" << "0" << "0" << "住房公积金的缴存比例应在5%到12%之间!" << "";
    QTest::newRow("upper below lower") << "5" << "4000" << "3000" << "缴费基数的上限不能低于下限!" << "";
    // 5.125 lies between 5 and 12 but would need 512.5 hundredths of a percent, which the stored
    // whole number cannot hold.
    QTest::newRow("three decimals") << "5.125" << "0" << "0" << "缴费比例应为0到100之间的百分数，最多两位小数!" << "";
}

void tst_monthlyforms::withholdingSettings()
{
    QFETCH(QString, housing);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, said);
    QFETCH(QString, stored);
    TFormGssz w;
    // Nothing has been saved in the fresh home, so these values are the defaults the form shows
    // while gssz is still empty.
    QVERIFY(!w.withhold->isChecked());
    QCOMPARE(w.pension->text(), QStringLiteral("8.00"));
    QCOMPARE(w.unemployment->text(), QStringLiteral("0.50"));
    QCOMPARE(w.housingFund->text(), QStringLiteral("5.00"));
    w.withhold->setChecked(true);
    w.housingFund->setText(housing);
    w.baseLower->setText(lower);
    w.baseUpper->setText(upper);
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), said.isEmpty() ? QStringLiteral("保存成功!") : said);
    // A refused save leaves the table without a row, not with a partly filled one; an accepted
    // save leaves exactly one.
    QCOMPARE(one("select count(*) from gssz").toInt(), said.isEmpty() ? 1 : 0);
    // The refused rows end here, as there is no stored text to compare and nothing for a second
    // form to show.
    if (!said.isEmpty())
        return;
    QCOMPARE(one("select kcbz || '|' || ylbl || '|' || yibl || '|' || sybl || '|' || gjjbl || '|' || jsxx || '|' || jssx from gssz").toString(), stored);
    // A second form proves the way back from the store: 1200 is shown as 12.00 and 200000000 as
    // 20000.00.
    TFormGssz again;
    QVERIFY(again.withhold->isChecked());
    QCOMPARE(again.housingFund->text(), QStringLiteral("12.00"));
    QCOMPARE(again.baseUpper->text(), QStringLiteral("20000.00"));
}

// The published example through the screens a clerk uses: 30,000 yuan a
// month, contributions of 4,500 (8 % + 2 % + 5 % of a base of 30,000),
// 2,000 of additional deductions → 555.00, 625.00 and 1,850.00 withheld.
void tst_monthlyforms::netWageThroughTheScreens()
{
    {
        TFormGssz settings;
        settings.withhold->setChecked(true);
        // Unemployment insurance starts at 0.50 % and is set to 0 to fit the example: pension
        // 2,400, medical 600 and housing fund 1,500 then add up to the 4,500.
        settings.unemployment->setText(QStringLiteral("0"));
        settings.BtnSaveClick();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("保存成功!"));
    }
    {
        // The base typed in yuan, kept in the store's money unit; he takes part by default.
        TFormZgjs bases;
        GridModel *m = bases.pane->grid->gridModel();
        QCOMPARE(titles(m), (QStringList{"职工编号", "姓名", "缴费基数(元)", "参加社保和公积金"}));
        QVERIFY(bases.ds.insert());
        // Columns 0 and 2 are filled; column 1 is the name, which appears by itself from the
        // employee number.
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("002"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("30000"), Qt::EditRole));
        QVERIFY(bases.ds.post());
        QCOMPARE(one("select zgbh || '|' || jfjs || '|' || cb from zgjs").toString(), QStringLiteral("002|300000000|1"));
        QCOMPARE(shownRows(m), QStringList{QStringLiteral("002|李四|30000.00|是")});
    }
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('002', 'A01', 300000000)"));
    const QString good = m_home->file(QStringLiteral("扣除.csv"));
    const QString bad = m_home->file(QStringLiteral("有错.csv"));
    const QString titlesOnly = m_home->file(QStringLiteral("空.csv"));
    // The three files differ in what has to be accepted or refused: CRLF line ends in the good
    // one, one unknown employee in the bad one, and a blank line after the titles in the last. The
    // texts are deduced as const char *, so the three pairs have one type and fit in one list.
    for (const auto &[path, text] : {std::pair{good, "职工编号,子女教育\r\n002,2000\r\n"}, std::pair{bad, "职工编号,子女教育\n002,1000\n777,1000\n"},
                                     std::pair{titlesOnly, "职工编号,子女教育\n\n"}}) {
        // The file object ends with each turn of the loop, which flushes and closes the file
        // before the import reads it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    {
        TFormZxfjkc deductions;
        GridModel *m = deductions.pane->grid->gridModel();
        QCOMPARE(titles(m).mid(2), (QStringList{"子女教育", "3岁以下婴幼儿照护", "赡养老人", "继续教育", "住房贷款利息", "住房租金", "大病医疗", "合计"}));
        deductions.yearMonth->setText(QStringLiteral("202613"));
        deductions.BtnQueryClick();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("年月错误!!"));
        // A file of titles only is no import.
        m_prompt->fileAnswers << titlesOnly;
        deductions.BtnImportClick();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("文件中除标题行外没有职工的数据，没有导入任何记录。"));
        // January and February imported; a file with one bad row imports nothing.
        for (const char *ym : {"202601", "202602"}) {
            deductions.yearMonth->setText(QString::fromLatin1(ym));
            deductions.BtnQueryClick();
            m_prompt->fileAnswers << bad;
            deductions.BtnImportClick();
            QCOMPARE(m_prompt->messages().last(), QStringLiteral("1行有错误，没有导入任何记录:\n第3行 777: 职工编号不存在"));
            // ym[5] is the last digit of the month. In January's turn nothing may be stored yet;
            // in February's the one row is January's. The valid row of 002 in the bad file must
            // not have been written in either case.
            QCOMPARE(one("select count(*) from zxfjkc").toInt(), ym[5] == '1' ? 0 : 1);
            m_prompt->fileAnswers << good;
            deductions.BtnImportClick();
            QCOMPARE(m_prompt->messages().last(), QStringLiteral("已导入1名职工%1的专项附加扣除。").arg(QString::fromLatin1(ym)));
            QCOMPARE(shownRows(m), QStringList{QStringLiteral("002|李四|2000.00|0.00|0.00|0.00|0.00|0.00|0.00|2000.00")});
            QCOMPARE(footers(m).value(9), QStringLiteral("2000.00"));
        }
        // March typed in the grid.
        deductions.yearMonth->setText(QStringLiteral("202603"));
        deductions.BtnQueryClick();
        // The rows of January and February exist but do not show, so the grid holds the month
        // asked for and no other.
        QCOMPARE(m->rowCount(), 0);
        // The month is not typed into the new row; the count of 3 below shows that it was stored
        // as a row of its own beside the two imported ones, and the sum is 3 times 20000000.
        QVERIFY(deductions.ds.insert());
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("002"), Qt::EditRole));
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("2000"), Qt::EditRole));
        QVERIFY(deductions.ds.post());
        QCOMPARE(one("select count(*) || '|' || sum(znjy) from zxfjkc where zgbh = '002'").toString(), QStringLiteral("3|60000000"));
    }
    const QStringList taxes{QStringLiteral("555.00"), QStringLiteral("625.00"), QStringLiteral("1850.00")};
    // The net wage is 30,000 - 4,500 less the month's tax, for example 25,500 - 555 = 24,945 in
    // January.
    const QStringList nets{QStringLiteral("24945.00"), QStringLiteral("24875.00"), QStringLiteral("23650.00")};
    // The months must be made in this order: the tax of a month is the cumulative tax less what
    // the earlier months withheld, so February's 625 depends on January's table.
    for (int i = 0; i < 3; ++i) {
        const QString ym = QStringLiteral("20260%1").arg(i + 1);
        TFormYgzff make;
        make.yearMonth->setText(ym);
        make.withPiece->setChecked(false);
        if (i == 0) {
            // By keyboard: Enter on 发放 presses it.
            make.show();
            // Focus and key presses need a window that is really on screen, so this turn waits for
            // it; the later months call the action directly.
            QVERIFY(QTest::qWaitForWindowExposed(&make));
            make.doButton->setFocus();
            QTest::keyClick(make.doButton, Qt::Key_Return);
        } else {
            make.ActionDoExecute();
        }
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("发放完毕!"));
        const QStringList t = titles(make.pane->grid->gridModel());
        // The contribution and tax columns are sought from the gross total onward, because the
        // item columns before it depend on what the employees hold.
        QCOMPARE(t.mid(t.indexOf(QStringLiteral("应发合计"))),
                 (QStringList{"应发合计", "养老保险", "医疗保险", "失业保险", "住房公积金", "个人所得税", "实发合计", "领取人"}));
        // The second row, as 001 is in the table before 002.
        const QString row = shownRows(make.pane->grid->gridModel()).value(1);
        QCOMPARE(row.section(u'|', 0, 1), QStringLiteral("002|李四"));
        // The last eight fields, counting the empty one after the final bar. Contributions and tax
        // are shown as negative amounts, so gross and withheld amounts add up to the net.
        QCOMPARE(row.section(u'|', -8), QStringLiteral("30000.00|-2400.00|-600.00|0.00|-1500.00|-%1|%2|").arg(taxes[i], nets[i]));
        TFormGsyk sheet;
        sheet.yearMonth->setText(ym);
        sheet.BtnQueryClick();
        // The sheet's last column is the tax of the month, and it must agree with the amount the
        // wage table withheld.
        QCOMPARE(shownRows(sheet.pane->grid->gridModel()).value(1).section(u'|', -1), taxes[i]);
    }
}

// A deduction typed by hand can be withheld before tax; an item that is no
// deduction cannot, in the screen's words and in the store.
void tst_monthlyforms::pretaxItemIsADeduction()
{
    TFormGzxmsz w;
    QCOMPARE(titles(w.customPane->grid->gridModel()).last(), QStringLiteral("是否专项扣除"));
    QVERIFY(w.custom.locate(QStringLiteral("dm"), QStringLiteral("A01")));
    QVERIFY(w.custom.edit());
    w.custom.setFieldValue(QStringLiteral("zxkc"), true);
    // Posting through the navigator is what brings the refusal to the user as a message, so this
    // checks the wording as well as the result.
    QVERIFY(!w.customPane->nav->doPost());
    QCOMPARE(m_prompt->messages().last(), FixedWages::PretaxNeedsDeductionText);
    // The refused edit is dropped before the move, so no pending change of A01 is carried along to
    // A02.
    w.custom.cancel();
    QVERIFY(w.custom.locate(QStringLiteral("dm"), QStringLiteral("A02")));
    QVERIFY(w.custom.edit());
    w.custom.setFieldValue(QStringLiteral("zxkc"), true);
    QVERIFY(w.customPane->nav->doPost());
    QCOMPARE(one("select dm from gzdmb where zxkc <> 0").toString(), QStringLiteral("A02"));
}

// A base typed as a clerk types it: the employee number, Tab past the name
// shown beside it straight into the base, Tab over the box, Tab saves.
void tst_monthlyforms::basesTypedByKeyboard()
{
    TFormZgjs w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DataGrid *grid = w.pane->grid;
    grid->setFocus();
    // Focus arrives through the event loop after the window is activated, so it is polled for;
    // keys sent earlier could miss the grid.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QTest::keyClick(grid, Qt::Key_Insert);
    typeText(QStringLiteral("002"));
    // While a cell is being edited the focus is in its editor and not in the grid, so the key goes
    // to whatever widget has the focus at that moment.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(grid->currentIndex().column(), 2);
    typeText(QStringLiteral("4500.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(grid->currentIndex().column(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Browse means that the Tab out of the last column has posted the row. The box was passed over
    // untouched, so the 1 stored for it is the default, and 4500.5 yuan became 45005000.
    QCOMPARE(w.ds.state(), DataSet::State::Browse);
    QCOMPARE(one("select zgbh || '|' || jfjs || '|' || cb from zgjs").toString(), QStringLiteral("002|45005000|1"));
    // Shift+Tab walks back the same cells.
    grid->setFocus();
    grid->setCurrentIndex(grid->gridModel()->index(0, 2));
    // Qt reports Shift+Tab as the key Backtab with Shift held, so a plain Tab with the modifier
    // would not be the same event. From column 2 the step lands on 0, skipping the name again.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(grid->currentIndex().column(), 0);
}

// The month typed is the month shown: Enter goes to 查询 and the next Enter
// presses it; a month typed and left shows that month's rows at once, and a
// row added then belongs to it.
void tst_monthlyforms::deductionsFollowTheMonthTyped()
{
    exec(QStringLiteral("insert into zxfjkc(zgbh, ny, znjy) values ('002', '202601', 10000000)"));
    TFormZxfjkc w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.yearMonth->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.yearMonth));
    // The box already holds a month, so its text is selected first and the typed digits replace
    // it.
    w.yearMonth->selectAll();
    QTest::keyClicks(w.yearMonth, QStringLiteral("202601"));
    QTest::keyClick(w.yearMonth, Qt::Key_Return);
    // The first Enter only moves the focus to the button; the query itself waits for the second
    // one.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.query));
    QTest::keyClick(w.query, Qt::Key_Return);
    QCOMPARE(shownRows(w.pane->grid->gridModel()), QStringList{QStringLiteral("002|李四|1000.00|0.00|0.00|0.00|0.00|0.00|0.00|1000.00")});
    w.yearMonth->setFocus();
    w.yearMonth->selectAll();
    QTest::keyClicks(w.yearMonth, QStringLiteral("202602"));
    // Tab leaves the box without the button being pressed, and the empty grid shows that January's
    // row is already gone from view. If it stayed, a row added now would sit under the wrong
    // month.
    QTest::keyClick(w.yearMonth, Qt::Key_Tab);
    QCOMPARE(w.pane->grid->gridModel()->rowCount(), 0);
    QVERIFY(w.ds.insert());
    GridModel *m = w.pane->grid->gridModel();
    QVERIFY(m->setData(m->index(0, 0), QStringLiteral("001"), Qt::EditRole));
    QVERIFY(m->setData(m->index(0, 4), QStringLiteral("500"), Qt::EditRole));
    QVERIFY(w.ds.post());
    // The stored month is 202602 although the row was never given one, and the 500 typed in column
    // 4 is found in sylr as 5000000.
    QCOMPARE(one("select zgbh || '|' || ny || '|' || sylr from zxfjkc where zgbh = '001'").toString(), QStringLiteral("001|202602|5000000"));
    // A month that is none is said, and nothing changes.
    w.yearMonth->setFocus();
    w.yearMonth->selectAll();
    QTest::keyClicks(w.yearMonth, QStringLiteral("202614"));
    QTest::keyClick(w.yearMonth, Qt::Key_Tab);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("年月错误!!"));
    // The rows of the last valid month stay in place after the refusal, here the one just posted
    // for February.
    QCOMPARE(w.pane->grid->gridModel()->rowCount(), 1);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the test class is defined in this source file and not in a header.
QTEST_MAIN(tst_monthlyforms)
#include "tst_monthlyforms.moc"
