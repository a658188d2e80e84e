#include "TestSupport.h"
#include "widgets/DateField.h"

#include "datastore/AppContext.h"
#include "datastore/ScriptedPrompt.h"
#include "piecework/forms/TFormJjgzllr.h"
#include "entry/WorkRecordHeader.h"
#include "production/forms/PlanProgressPanel.h"
#include "production/forms/TFormMakePlan1.h"
#include "production/forms/TFormQueryWorkPlan.h"
#include "production/forms/TFormWorkPlanUpdate.h"
#include "widgets/GridPane.h"
#include "widgets/LookupEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QtTest>

namespace {
// A failed statement ends this helper and not the test that called it, because QVERIFY2 returns
// from the function it stands in.
void exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
// QLineEdit emits textEdited for typing and not for setText(), so the signal is sent by hand to
// make the lookup filter its rows. The first match is taken; false means that nothing matched,
// which entryEndToEnd() uses to show that a plan is no longer offered.
bool pickRow(LookupEdit *e, const QString &text)
{
    e->lineEdit()->setText(text);
    emit e->lineEdit()->textEdited(text);
    return e->pick(0);
}
} // namespace

class tst_pieceforms : public QObject
{
    Q_OBJECT
private slots:
    // The employees differ in what the entry form can derive from them: 001 has a post whose gx
    // names process B, 002 has no post and so no default process, and 009 has left. P1 has two
    // processes, so a line for 100 pieces is finished at 2 x 100 recorded. The prices 1000 and
    // 2500 stand for 0.1 and 0.25.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        Globals().operatorName = QStringLiteral("系统管理员");
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into workproc(id, name) values ('B', '缝制')",
                              "insert into gwgz(id, name, gx) values ('01', '缝纫工', 'B')",
                              "insert into pinming(dm, mc, jldw) values ('P1', '衬衫', '件')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P1', 'A', '裁剪', 1000, 80)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P1', 'B', '缝制', 2500, 40)",
                              "insert into zgqk(bh, xm, xb, cjdm, gwgz) values ('001', '张三', '男', '01', '01')",
                              "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')",
                              "insert into zgqk(bh, xm, cjdm, zt) values ('009', '已走', '01', '离职')",
                              "insert into plan(id, rq, dep_id) values ('JH1', '20240301', '01')",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 100)"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void makePlan();
    void maintainPlans();
    void queryPlans();
    void entryEndToEnd();
    void entryRefusals();
    void unknownEmployeeToldAtOnce();
    void workDateTyped_data();
    void workDateTyped();
    void tabWalksEveryField();
    void keysPerRecord_data();
    void keysPerRecord();
    void unknownCodesToldAtOnce_data();
    void unknownCodesToldAtOnce();
    void entryModes();
    void keyFilter();

private:
    // Picks the plan when none is chosen yet, so a repeated call changes the employee and the
    // quantity and leaves the plan alone. employeeLeft() has to follow the text, as it looks the
    // employee up.
    void fill(TFormJjgzllr &w, const QString &employee, const QString &quantity)
    {
        w.header->employee->setText(employee);
        w.header->employeeLeft();
        if (w.header->plan->key().isEmpty())
            QVERIFY(pickRow(w.header->plan, QStringLiteral("JH1")));
        w.quantity->setText(quantity);
    }
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_pieceforms::makePlan()
{
    TFormMakePlan1 w;
    QCOMPARE(w.number->text(), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(w.dep->currentText(), QStringLiteral("一车间"));
    w.number->setText(QStringLiteral("  "));
    w.findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    // A number made of blanks counts as missing. The save reports both problems from one click and
    // does not stop at the first.
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("请录入计划单号!"), QStringLiteral("请录入生产计划明细!")}));
    // A detail row without a product cannot be posted and is dropped.
    w.detail->insert();
    w.detail->setFieldValue(QStringLiteral("计划数量"), 5);
    w.number->setText(QStringLiteral("JH2"));
    m_prompt->clear();
    w.findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    // The number is valid now, but dropping the incomplete row leaves the plan without details, so
    // that message alone remains.
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("请录入生产计划明细!")}));
    QCOMPARE(w.detail->recordCount(), 0);
    w.detail->insert();
    w.detail->setFieldValue(QStringLiteral("产品编码"), QStringLiteral("P1"));
    w.detail->setFieldValue(QStringLiteral("计划数量"), 50);
    w.remark->setText(QStringLiteral("加急"));
    m_prompt->clear();
    w.findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("保存成功!")}));
    QCOMPARE(one("select dep_id || bz from plan where id = 'JH2'").toString(), QStringLiteral("01加急"));
    QCOMPARE(one("select amount from workplan where id = 'JH2'").toDouble(), 50.0);
    // Number and details are emptied for the next plan, while the remark is kept.
    QVERIFY(w.number->text().isEmpty());
    QCOMPARE(w.detail->recordCount(), 0);
    QCOMPARE(w.remark->text(), QStringLiteral("加急"));
    // The same number again: neither plan nor lines.
    w.number->setText(QStringLiteral("JH2"));
    w.detail->insert();
    w.detail->setFieldValue(QStringLiteral("产品编码"), QStringLiteral("P1"));
    w.detail->setFieldValue(QStringLiteral("计划数量"), 1);
    m_prompt->clear();
    w.findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    QVERIFY(m_prompt->messages().first().startsWith(QStringLiteral("保存失败，请检查单号的唯一性!错误信息是：")));
    // The count is still 1, so the refused plan added no line to the existing JH2. Its row also
    // stays on the form and can be saved under another number.
    QCOMPARE(one("select count(*) from workplan where id = 'JH2'").toInt(), 1);
    QCOMPARE(w.detail->recordCount(), 1);
}

void tst_pieceforms::maintainPlans()
{
    exec(QStringLiteral("insert into plan(id, rq) values ('JH0', '20231201')"));
    exec(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 'JH1', 'P1', 'A', 100, 1000)"));
    exec(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj) values (1, 'JH1', 'P1', 'B', 100, 1000)"));
    TFormWorkPlanUpdate w;
    QCOMPARE(w.plans.value(0, "id").toString(), QStringLiteral("JH1"));   // newest date first
    // Both processes have 100 pieces, and 100 + 100 reaches 2 x 100, so the line and with it the
    // plan count as finished.
    QVERIFY(w.planRed(0));
    QVERIFY(!w.planRed(1));   // no lines: never finished
    QVERIFY(w.lineRed(0));
    QCOMPARE(w.right->grid->gridModel()->displayText(0, 1), QStringLiteral("衬衫"));
    w.toggleProgress();
    QCOMPARE(w.progress->ds.recordCount(), 2);
    QVERIFY(w.progress->isRed(0));   // planned 100 does not exceed completed 100
    // Lines of the plan take its number.
    w.right->nav->button(DBNavigator::Insert)->trigger();
    QCOMPARE(w.lines.fieldValue("id").toString(), QStringLiteral("JH1"));
    w.lines.setFieldValue(QStringLiteral("pmdm"), QStringLiteral("P1"));
    QVERIFY(!w.right->nav->doPost());   // the line exists already
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("生产计划代码已经存在，不能重复!"));
    // Drops the refused row, which is still being edited, before the sort clicks below.
    w.lines.cancel();
    // Title clicks: a new column ascending, the same one toggles; 部门 does not sort.
    QHeaderView *h = w.left->grid->horizontalHeader();
    emit h->sectionClicked(0);
    QCOMPARE(w.plans.sortField(), QStringLiteral("id"));
    QCOMPARE(w.plans.sortOrder(), Qt::AscendingOrder);
    emit h->sectionClicked(0);
    QCOMPARE(w.plans.sortOrder(), Qt::DescendingOrder);
    emit h->sectionClicked(3);
    QCOMPARE(w.plans.sortField(), QStringLiteral("id"));
}

void tst_pieceforms::queryPlans()
{
    exec(QStringLiteral("insert into plan(id, rq) values ('JH2', '20240310')"));
    exec(QStringLiteral("insert into workplan(id, pmdm, amount) values ('JH2', 'P1', 0)"));
    TFormQueryWorkPlan w;
    // JH1 has nothing recorded and is open. JH2 needs 0 pieces, which is reached without any work,
    // so it is left out until the finished option is set.
    w.BtnQueryClick();
    QCOMPARE(w.result.recordCount(), 1);   // unfinished plans: JH1
    QCOMPARE(w.result.fieldValue(QStringLiteral("计划编号")).toString(), QStringLiteral("JH1"));
    QVERIFY(w.header->text().contains(QStringLiteral("部门: 一车间")));
    QCOMPARE(w.lines.recordCount(), 1);
    w.finished->setChecked(true);
    w.BtnQueryClick();
    QCOMPARE(w.result.fieldValue(QStringLiteral("计划编号")).toString(), QStringLiteral("JH2"));   // amount 0: finished
    // The insert above gave no value for finished, so the 1 was worked out and stored after it.
    QCOMPARE(one("select finished from plan where id = 'JH2'").toInt(), 1);
    QVERIFY(w.planRed(0));
    QVERIFY(w.lineGrid->gridModel()->index(0, 0).data(Qt::ForegroundRole).isValid());
    w.BtnClearClick();
    QVERIFY(!w.finished->isChecked());
    QVERIFY(!w.result.isActive());
    QVERIFY(w.header->text().isEmpty());
}

void tst_pieceforms::entryEndToEnd()
{
    TFormJjgzllr w;
    fill(w, QStringLiteral("001"), QStringLiteral("40"));
    QCOMPARE(w.header->name->text(), QStringLiteral("张三"));
    QCOMPARE(w.header->workshopName->text(), QStringLiteral("一车间"));
    QCOMPARE(w.header->process->key(), QStringLiteral("B"));          // the post's default process
    QCOMPARE(w.header->productName->text(), QStringLiteral("衬衫"));
    QCOMPARE(w.header->unit->text(), QStringLiteral("件"));
    QCOMPARE(w.header->processName->text(), QStringLiteral("缝制"));
    QCOMPARE(w.header->price->text(), QStringLiteral("0.25"));
    // 40 x 0.25 = 10.00, before anything is saved.
    QCOMPARE(w.amount->text(), QStringLiteral("10.00"));
    QCOMPARE(w.header->planned->text(), QStringLiteral("100"));
    w.BtnSaveClick();
    QCOMPARE(w.status1->text(), QStringLiteral("保存成功!"));
    // The leading 1 is the xh of employee 001, the first one inserted, and not the number typed.
    // Multiplying sl by 10 before the cast keeps one decimal visible: 40.0 gives 400.
    QCOMPARE(one("select zgxh || '|' || jhdm || '|' || pmdm || '|' || gxdm || '|' || cjdm || '|' || cast(sl * 10 as integer) || '|' || dj || '|' || czr from jjgzl").toString(),
             QStringLiteral("1|JH1|P1|B|01|400|2500|系统管理员"));
    QCOMPARE(w.header->entered->text(), QStringLiteral("40"));
    QCOMPARE(w.header->remaining->text(), QStringLiteral("60"));
    QVERIFY(w.status2->text().contains(QStringLiteral("已经录入了1条有效记录,总金额为:10.00")));
    // 60 more is allowed, 61 is not.
    w.quantity->setText(QStringLiteral("61"));
    w.BtnSaveClick();
    // 40 + 61 = 101 is over the planned 100 and is refused outright, without a yes/no question; 40
    // + 60 = 100 just fits.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("您录入的数量已经超过了当前生产计划数量，不能保存，请检查是否数量录入有误！"));
    QCOMPARE(w.status1->text(), QStringLiteral("没有保存!"));
    w.quantity->setText(QStringLiteral("60"));
    w.BtnSaveClick();
    QCOMPARE(w.status1->text(), QStringLiteral("保存成功!"));
    // Process A completes the line (100 + 100 >= 2 x 100).
    w.header->process->setText(QStringLiteral("A"));
    w.header->processChosen();
    w.quantity->setText(QStringLiteral("100"));
    w.BtnSaveClick();
    QCOMPARE(one("select finished from workplan where id = 'JH1'").toInt(), 1);
    TFormJjgzllr again;
    // A new form is needed to see the effect: its picker finds no match for JH1 because the plan's
    // one line is finished.
    QVERIFY(!pickRow(again.header->plan, QStringLiteral("JH1")));   // gone from the plan picker
    // An employee who left is found by number and recorded.
    exec(QStringLiteral("insert into workplan(id, pmdm, amount) values ('JH1', 'P2', 10)"));
    TFormJjgzllr third;
    third.header->employee->setText(QStringLiteral("009"));
    third.header->employeeLeft();
    QCOMPARE(third.header->name->text(), QStringLiteral("已走"));
}

// An employee number that is nobody's is told as the clerk presses Enter in
// the field (once), the keyboard stays there; a known number says nothing.
void tst_pieceforms::unknownEmployeeToldAtOnce()
{
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit *field = w.header->employee->lineEdit();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    const qsizetype before = m_prompt->messages().size();
    for (const char c : {'7', '7', '7'})
        QTest::keyClick(field, c);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_prompt->messages().size(), before + 1);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不存在您录入的职工编号!"));
    QVERIFY(field->hasFocus());
    QVERIFY(w.header->name->text().isEmpty());
    // Leaving the field with the same number does not say it again.
    w.header->employeeLeft();
    QCOMPARE(m_prompt->messages().size(), before + 1);
    field->selectAll();
    for (const char c : {'0', '0', '2'})
        QTest::keyClick(field, c);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_prompt->messages().size(), before + 1);
    QCOMPARE(w.header->name->text(), QStringLiteral("李四"));
}

// The keys a clerk types for a record, counted key by key from the screen as
// it stands: the first record of a day, the next record of the same
// employee, and the next employee's record in each entry mode. Each sequence
// saves its record with its last key, not before (the counts are in the
// README).
void tst_pieceforms::keysPerRecord_data()
{
    QTest::addColumn<QString>("mode");       // employee, process, mixed
    QTest::addColumn<QString>("before");     // keys typed first (a record already saved), not counted
    QTest::addColumn<QString>("keys");       // the record's keys: text, "⏎" Enter, "⇥" Tab
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("saved");      // employee|plan|process|quantity of the new record
    // 001's post does process B by default.
    const QString first = QStringLiteral("001⏎JH1⏎⏎5⏎");
    QTest::newRow("first record of the day") << "employee" << "" << first << 11 << "001|JH1|B|5";
    QTest::newRow("same employee, next process (by employee)") << "employee" << first << "⏎A⏎7⏎" << 5 << "001|JH1|A|7";
    QTest::newRow("next employee (by employee)") << "employee" << first << "⇧002⏎⏎⏎8⏎" << 9 << "002|JH1|B|8";
    QTest::newRow("next employee (by process)") << "process" << first << "002⏎8⏎" << 6 << "002|JH1|B|8";
    QTest::newRow("next employee (mixed)") << "mixed" << first << "002⏎⏎⏎8⏎" << 8 << "002|JH1|B|8";
    // Enter on an empty quantity saves nothing: it goes to 保存.
    QTest::newRow("empty quantity") << "employee" << first << "⏎A⏎⏎" << 4 << "";
}

void tst_pieceforms::keysPerRecord()
{
    QFETCH(QString, mode);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(int, count);
    QFETCH(QString, saved);
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    (mode == QLatin1String("employee") ? w.byEmployee : mode == QLatin1String("process") ? w.byProcess : w.mixed)->setChecked(true);
    w.header->employee->lineEdit()->setFocus();
    QTRY_VERIFY(w.header->employee->lineEdit()->hasFocus());
    auto press = [](QChar c) {
        QWidget *f = QApplication::focusWidget();
        if (c == u'⏎')
            QTest::keyClick(f, Qt::Key_Return);
        else if (c == u'⇥')
            QTest::keyClick(f, Qt::Key_Tab);
        else if (c == u'⇧')
            QTest::keyClick(f, Qt::Key_Tab, Qt::ShiftModifier);
        else
            QTest::keyClick(f, c.toLatin1());
    };
    for (const QChar c : before)
        press(c);
    const int records = one("select count(*) from jjgzl").toInt();
    int typed = 0;
    QStringList trail;
    for (const QChar c : keys) {
        QCOMPARE(one("select count(*) from jjgzl").toInt(), records);   // not saved before the last key (nor by it, when nothing is to be saved)
        press(c);
        ++typed;
        QWidget *f = QApplication::focusWidget();
        trail << QString(c) + u':' + (!f ? QStringLiteral("-") : qobject_cast<LookupEdit *>(f->parentWidget()) ? f->parentWidget()->objectName() : f->objectName());
    }
    QCOMPARE(typed, count);
    if (saved.isEmpty()) {
        QCOMPARE(one("select count(*) from jjgzl").toInt(), records);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.save));
        return;
    }
    QVERIFY2(one("select count(*) from jjgzl").toInt() == records + 1, qPrintable(trail.join(u' ')));
    QCOMPARE(one("select z.bh || '|' || j.jhdm || '|' || j.gxdm from jjgzl j join zgqk z on z.xh = j.zgxh "
                 "order by j.xh desc limit 1").toString() + u'|' + QString::number(one("select sl from jjgzl order by xh desc limit 1").toDouble()),
             saved);
}

// A plan or process code the lists do not have is said when the field is
// left or Enter pressed, once; the keyboard stays to mend it, and a second
// Tab lets it go.
void tst_pieceforms::unknownCodesToldAtOnce_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("said");   // empty: nothing said
    const QString plan = QStringLiteral("请正确选择生产计划代码！您选择的代码并不存在！");
    const QString process = QStringLiteral("请正确选择工序，您录入的工序不存在于当前产品中");
    QTest::newRow("plan, Enter") << "plan" << "ZZ9" << int(Qt::Key_Return) << plan;
    QTest::newRow("plan, Tab") << "plan" << "ZZ9" << int(Qt::Key_Tab) << plan;
    QTest::newRow("process, Enter") << "process" << "Q9" << int(Qt::Key_Return) << process;
    QTest::newRow("process, Tab") << "process" << "Q9" << int(Qt::Key_Tab) << process;
    QTest::newRow("known plan") << "plan" << "JH1" << int(Qt::Key_Tab) << "";
}

void tst_pieceforms::unknownCodesToldAtOnce()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, said);
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (field == QLatin1String("process"))
        QVERIFY(pickRow(w.header->plan, QStringLiteral("JH1")));
    QLineEdit *edit = (field == QLatin1String("plan") ? w.header->plan : w.header->process)->lineEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    const qsizetype before = m_prompt->messages().size();
    for (const QChar c : typed)
        QTest::keyClick(edit, c.toLatin1());
    QTest::keyClick(edit, Qt::Key(key));
    if (said.isEmpty()) {
        QCOMPARE(m_prompt->messages().size(), before);
        return;
    }
    QCOMPARE(m_prompt->messages().size(), before + 1);
    QCOMPARE(m_prompt->messages().last(), said);
    QTRY_VERIFY(edit->hasFocus());
    // Said once: the same key again lets the keyboard go on.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(m_prompt->messages().size(), before + 1);
    QTRY_VERIFY(!edit->hasFocus());
}

// The work date is typed (20240305, 2024-3-5, or as it is shown) and left
// with Tab like any field; a stray digit or an emptied field never changes
// the day in silence: it is said, and the date stays what it was.
void tst_pieceforms::workDateTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("said");   // empty: nothing said, the keyboard went on
    QTest::newRow("digits") << "20240305" << QDate(2024, 3, 5) << "";
    QTest::newRow("with dashes") << "2024-3-5" << QDate(2024, 3, 5) << "";
    QTest::newRow("a stray digit") << "5" << QDate(2024, 1, 31) << "“5”不是正确的日期";
    QTest::newRow("emptied") << "" << QDate(2024, 1, 31) << "请录入日期";
}

void tst_pieceforms::workDateTyped()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(QString, said);
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.workDate->setDate(QDate(2024, 1, 31));
    QCOMPARE(w.workDate->text(), QStringLiteral("2024年1月31日"));
    w.workDate->setFocus();
    QTRY_VERIFY(w.workDate->hasFocus());
    w.workDate->selectAll();
    QTest::keyClick(w.workDate, Qt::Key_Backspace);
    for (const QChar c : typed)
        QTest::keyClick(w.workDate, c.toLatin1());
    const qsizetype before = m_prompt->messages().size();
    QTest::keyClick(w.workDate, Qt::Key_Tab);
    if (said.isEmpty()) {
        QCOMPARE(m_prompt->messages().size(), before);
        QVERIFY(!w.workDate->hasFocus());
        QCOMPARE(w.workDate->date(), date);
        QCOMPARE(w.workDate->text(), date.toString(QStringLiteral("yyyy年M月d日")));
    } else {
        QCOMPARE(m_prompt->messages().size(), before + 1);
        QVERIFY2(m_prompt->messages().last().startsWith(said), qPrintable(m_prompt->messages().last()));
        QVERIFY(w.workDate->hasFocus());
        QCOMPARE(w.workDate->date(), date);
    }
}

// Tab from the employee number walks every field and button of the entry
// and comes back to the employee number: the work date is reached, and no
// field is a trap.
void tst_pieceforms::tabWalksEveryField()
{
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit *start = w.header->employee->lineEdit();
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    QStringList walked;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *f = QApplication::focusWidget();
        QString name = f ? f->objectName() : QStringLiteral("-");
        if (f && f->parentWidget() && name == QLatin1String("LookupText"))
            name = f->parentWidget()->objectName();
        walked << name;
        if (f == start)
            break;
    }
    QCOMPARE(walked.join(u' '), QStringLiteral("EditJhdm EditPmdm EditGxdm EditSl DateGzrq BtnSave BtnCancel BtnBrowse BtnClose RadioByEmployee EditBh"));
    // Shift+Tab walks back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RadioByEmployee"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BtnClose"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BtnBrowse"));
}

void tst_pieceforms::entryRefusals()
{
    TFormJjgzllr w;
    w.show();
    // The focus checks below need a window that is on screen, so the test waits for it before
    // going on.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.header->employee->setText(QStringLiteral("777"));
    w.header->employeeLeft();
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不存在您录入的职工编号!"));
    QVERIFY(w.header->employee->lineEdit()->hasFocus());
    fill(w, QStringLiteral("002"), QString());
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请录入数量!"));
    QVERIFY(w.quantity->hasFocus());
    w.quantity->setText(QStringLiteral("5"));
    w.BtnSaveClick();   // no default process for this employee
    // The price comes from the process, so an employee without a default process is stopped at the
    // price, and the focus goes to the process field where it can be supplied.
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("请设置单价!"));
    QVERIFY(w.header->process->lineEdit()->hasFocus());
    w.header->process->setText(QStringLiteral("A"));
    w.header->processChosen();
    for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-1")}) {
        w.quantity->setText(bad);
        w.BtnSaveClick();
        QCOMPARE(m_prompt->messages().last(), QStringLiteral("数量应大于0！"));
    }
    // Set from code, this text does not pass through the key filter that keyFilter() tests, so the
    // save has to recognise it as no number. The final count of 0 covers every refusal above.
    w.quantity->setText(QStringLiteral("3x"));
    w.BtnSaveClick();
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("数量录入错误!"));
    QCOMPARE(one("select count(*) from jjgzl").toInt(), 0);
}

void tst_pieceforms::entryModes()
{
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fill(w, QStringLiteral("001"), QStringLiteral("1"));
    w.BtnSaveClick();   // by employee: the employee stays, the focus goes to the plan
    QCOMPARE(w.header->name->text(), QStringLiteral("张三"));
    QVERIFY(w.quantity->text().isEmpty() && w.amount->text().isEmpty());
    QVERIFY(w.header->plan->lineEdit()->hasFocus());
    w.byProcess->setChecked(true);
    // The save emptied the quantity but kept employee, plan and process, so one value is enough
    // for the next record.
    w.quantity->setText(QStringLiteral("1"));
    w.BtnSaveClick();   // by process: the employee goes, plan and process stay
    QVERIFY(w.header->employee->text().isEmpty() && w.header->name->text().isEmpty());
    QCOMPARE(w.header->plan->key(), QStringLiteral("JH1"));
    QCOMPARE(w.header->process->key(), QStringLiteral("B"));
    QVERIFY(w.header->employee->lineEdit()->hasFocus());
    w.mixed->setChecked(true);
    // The employee has to be entered again after the save by process. The plan is still chosen, so
    // fill() does not pick it a second time.
    fill(w, QStringLiteral("001"), QStringLiteral("1"));
    w.BtnSaveClick();   // mixed: the employee stays, the focus goes to him
    QCOMPARE(w.header->name->text(), QStringLiteral("张三"));
    QVERIFY(w.header->employee->lineEdit()->hasFocus());
    QCOMPARE(one("select count(*) from jjgzl").toInt(), 3);
}

void tst_pieceforms::keyFilter()
{
    TFormJjgzllr w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.quantity->setFocus();
    QTest::keyClicks(w.quantity, QStringLiteral("1a2-.5"));
    QCOMPARE(w.quantity->text(), QStringLiteral("12.5"));
    // Enter on a quantity saves at once (here refused: no employee yet);
    // on an empty quantity it goes to 保存 and saves nothing.
    QTest::keyClick(w.quantity, Qt::Key_Return);
    QCOMPARE(m_prompt->messages().last(), QStringLiteral("不存在您录入的职工编号!"));
    QCOMPARE(one("select count(*) from jjgzl").toInt(), 0);
    w.quantity->clear();
    w.quantity->setFocus();
    QTest::keyClick(w.quantity, Qt::Key_Return);
    QVERIFY(w.save->hasFocus());
}

QTEST_MAIN(tst_pieceforms)
#include "tst_pieceforms.moc"
