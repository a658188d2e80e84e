/*
 * Checks how production plans are saved, queried and marked as finished, and how piecework entries
 * are tested against them. Recorded quantities in jjgzl drive it all: a plan line is complete when
 * the rounded sum over its processes reaches its amount times the number of processes, and a plan
 * is complete when it has lines and they are all complete. The stored finished marks are separate
 * from that calculation and change only when something writes them. The tests add records directly
 * with record(), or through PieceEntry::save(), which checks the input first and updates the
 * line's mark.
 */
#include "TestSupport.h"

#include "datastore/ScriptedPrompt.h"
#include "piecework/PieceEntry.h"
#include "production/PlanRules.h"
#include "production/TPlan.h"
#include "production/TWorkPlan.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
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
// Adds a record for employee 1 at a price of 1000, that is 0.1, going around the checks of
// PieceEntry and writing no finished mark. Without lrrq the column is left out, so the database
// supplies its default, which todayTotals() relies on being today.
void record(const char *plan, const char *product, const char *process, double sl, const char *czr = "管理员",
            int valid = 1, const char *lrrq = nullptr)
{
    // The first arg() call fills %1 to %4 together; each later call fills the lowest number still
    // open, so quantity, czr, valid and the lrrq value must follow in this order. %1 and %8 are
    // both empty or both filled, which keeps columns and values equal in number.
    exec(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, sl, dj, czr, yxbz%1) values (1, '%2', '%3', '%4', %5, 1000, '%6', %7%8)")
             .arg(lrrq ? QStringLiteral(", lrrq") : QString(), QLatin1String(plan), QLatin1String(product),
                  QLatin1String(process))
             .arg(sl)
             .arg(QString::fromUtf8(czr))
             .arg(valid)
             .arg(lrrq ? QStringLiteral(", '%1'").arg(QLatin1String(lrrq)) : QString()));
}
} // namespace

class tst_plans : public QObject
{
    Q_OBJECT
private slots:
    // P1 has two processes, P2 one and P3 none, so their lines need different totals. JH1 has two
    // lines and EMPTY has none. Employee 002 has left the company, which entryAgainstThePlan()
    // needs.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into pinming(dm, mc) values ('P2', '裤子')",
                              "insert into pinming(dm, mc) values ('P3', '无工序')",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'A', '裁剪', 1000)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'B', '缝制', 2000)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P2', 'A', '裁剪', 3000)",
                              "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')",
                              "insert into zgqk(bh, xm, zt) values ('002', '李四', '离职')",
                              "insert into plan(id, rq, dep_id) values ('JH1', '20240301', '01')",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P1', 100)",
                              "insert into workplan(id, pmdm, amount) values ('JH1', 'P2', 200)",
                              "insert into plan(id, rq) values ('EMPTY', '20240302')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void roundHalfEven_data();
    void roundHalfEven();
    void lineLookups();
    void completionOverAllProcesses();
    void completionRounding_data();
    void completionRounding();
    void planCompletion();
    void amountsOfAProcess();
    void savePlan();
    void savePlanDuplicateStoresNothing();
    void queryPlans();
    void entryChecks_data();
    void entryChecks();
    void entryAgainstThePlan();
    void entryCompletesTheLine();
    void todayTotals();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// Exact halves go to the even neighbour: 199.5 to 200, but 198.5 to 198. 60.51 is past the half
// and goes up as usual. Halves are exact in binary, so no representation error decides a row.
void tst_plans::roundHalfEven_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("r");
    QTest::newRow("199.5") << 199.5 << 200.0;
    QTest::newRow("198.5") << 198.5 << 198.0;
    QTest::newRow("60.5") << 60.5 << 60.0;
    QTest::newRow("60.51") << 60.51 << 61.0;
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
}

void tst_plans::roundHalfEven()
{
    QFETCH(double, v);
    QFETCH(double, r);
    QCOMPARE(RoundHalfEven(v), r);
}

void tst_plans::lineLookups()
{
    TWorkPlan l;
    l.ID = QStringLiteral("JH1");
    l.Pmdm = QStringLiteral("P2");
    l.GetJhxx();
    QCOMPARE(l.amount, 200.0);
    // P3 is a product but no line of JH1. The miss clears Pmdm itself as well as the amount, which
    // is why Pmdm is set again before the quantities are read.
    l.Pmdm = QStringLiteral("P3");
    l.GetJhxx();
    QVERIFY(l.Pmdm.isEmpty());
    QCOMPARE(l.amount, 0.0);
    record("JH1", "P1", "A", 60.5);
    record("JH1", "P1", "A", 0, "x", 0);   // paid records count too
    record("JH1", "P1", "B", 7);
    l.Pmdm = QStringLiteral("P1");
    // The recorded sum for A is 60.5 and comes back rounded half to even as 60; a process without
    // records gives 0.
    QCOMPARE(l.GetLrsl(QStringLiteral("A")), 60.0);
    QCOMPARE(l.GetLrsl(QStringLiteral("B")), 7.0);
    QCOMPARE(l.GetLrsl(QStringLiteral("C")), 0.0);
}

// The line needs 100 for each of its two processes, 200 in all. 150 of A alone is too little; 50
// of B fills the total although B by itself is short.
void tst_plans::completionOverAllProcesses()
{
    TWorkPlan l;
    l.ID = QStringLiteral("JH1");
    l.Pmdm = QStringLiteral("P1");
    l.amount = 100;
    record("JH1", "P1", "A", 150);
    QVERIFY(!l.IsEnd());
    record("JH1", "P1", "B", 50);
    QVERIFY(l.IsEnd());   // 200 >= 2 x 100: surplus of A makes up for B
    // IsEnd() only calculates. The table keeps its old mark until WriteCompletion() stores the
    // result, and that can also take a mark away.
    l.WriteCompletion();
    QCOMPARE(one("select finished from workplan where id = 'JH1' and pmdm = 'P1'").toInt(), 1);
    exec(QStringLiteral("delete from jjgzl"));
    QCOMPARE(one("select finished from workplan where id = 'JH1' and pmdm = 'P1'").toInt(), 1);  // until rewritten
    l.WriteCompletion();
    QCOMPARE(one("select finished from workplan where id = 'JH1' and pmdm = 'P1'").toInt(), 0);
    // No processes, or an amount of 0: finished.
    TWorkPlan none;
    none.ID = QStringLiteral("JH1");
    none.Pmdm = QStringLiteral("P3");
    none.amount = 50;
    // Without processes the line needs 0 x 50 = 0, which an empty sum already reaches.
    QVERIFY(none.IsEnd());
    TWorkPlan zero;
    zero.ID = QStringLiteral("JH1");
    zero.Pmdm = QStringLiteral("P1");
    // The amount held in the object counts, not the 100 stored for this line: 2 x 0 is reached at
    // once.
    zero.amount = 0;
    QVERIFY(zero.IsEnd());
}

// With 100 of A the sums are 199.5 and 198.5 against the needed 200. Unrounded, the first would
// leave the line open; rounded half to even it gives 200 and closes it.
void tst_plans::completionRounding_data()
{
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("finished");
    QTest::newRow("199.5 rounds to 200") << 99.5 << true;
    QTest::newRow("198.5 rounds to 198") << 98.5 << false;
}

void tst_plans::completionRounding()
{
    QFETCH(double, b);
    QFETCH(bool, finished);
    record("JH1", "P1", "A", 100);
    record("JH1", "P1", "B", b);
    TWorkPlan l;
    l.ID = QStringLiteral("JH1");
    l.Pmdm = QStringLiteral("P1");
    l.amount = 100;
    QCOMPARE(l.IsEnd(), finished);
}

void tst_plans::planCompletion()
{
    TPlan p;
    p.ID = QStringLiteral("EMPTY");
    QVERIFY(!p.IsEnd());   // a plan without lines is never finished
    p.ID = QStringLiteral("JH1");
    QVERIFY(!p.IsEnd());
    record("JH1", "P1", "A", 100);
    record("JH1", "P1", "B", 100);
    // P1 has its 200, but P2 has no records yet, and one open line keeps the plan open.
    QVERIFY(!p.IsEnd());
    record("JH1", "P2", "A", 200);
    QVERIFY(p.IsEnd());
    p.WriEndTag();
    QCOMPARE(one("select finished from plan where id = 'JH1'").toInt(), 1);
    // The tag is cleared although the plan is still complete: the two writers store what they are
    // told and do not check.
    p.WriNotEndTag();
    QCOMPARE(one("select finished from plan where id = 'JH1'").toInt(), 0);
    // Works out lines and plans again from the records. The line marks were not written before in
    // this test, so both finished lines counted below come from this call.
    RewriteAllCompletion();
    QCOMPARE(one("select finished from plan where id = 'JH1'").toInt(), 1);
    QCOMPARE(one("select count(*) from workplan where finished = 1").toInt(), 2);
    QCOMPARE(one("select finished from plan where id = 'EMPTY'").toInt(), 0);
}

// The remaining amount is 100 - 60.5 = 39.5. GetLrsl() would report the same work as 60, so the
// two must not be mixed in one calculation. A product without a line in the plan gives zeros.
void tst_plans::amountsOfAProcess()
{
    record("JH1", "P1", "A", 60.5);
    TPlan p;
    p.ID = QStringLiteral("JH1");
    p.Pmdm = QStringLiteral("P1");
    p.Gxdm = QStringLiteral("A");
    p.GetAmount();
    QCOMPARE(p.Jhsl, 100.0);
    QCOMPARE(p.Wcsl, 60.5);   // unrounded here
    QCOMPARE(p.Sysl, 39.5);
    p.Pmdm = QStringLiteral("P9");
    p.GetAmount();
    QCOMPARE(p.Jhsl, 0.0);
    QCOMPARE(p.Wcsl, 0.0);
}

void tst_plans::savePlan()
{
    QString error;
    // The workshop is passed by name and stored by its code 01. succeeded() turns the outcome into
    // a bool and puts the text of a failure into error.
    QVERIFY(succeeded(PlanRules::savePlan("JH2", QDate(2024, 3, 9), "一车间", "急单", {{"P1", 10, "先做"}, {"P2", 20, ""}}), &error));
    QCOMPARE(one("select rq || '|' || dep_id || '|' || bz || '|' || finished from plan where id = 'JH2'").toString(),
             QStringLiteral("20240309|01|急单|0"));
    QCOMPARE(one("select count(*) from workplan where id = 'JH2'").toInt(), 2);
    // 19 characters is the length of a full date and time such as 2024-03-09 08:00:00.
    QVERIFY(one("select makedate from workplan where id = 'JH2' and pmdm = 'P1'").toString().size() == 19);
    // An unknown workshop name does not stop the saving; the plan gets -1 as its workshop code.
    QVERIFY(succeeded(PlanRules::savePlan("JH3", QDate(2024, 3, 9), "不存在的车间", "", {{"P1", 1, ""}}), &error));
    QCOMPARE(one("select dep_id from plan where id = 'JH3'").toString(), QStringLiteral("-1"));
}

void tst_plans::savePlanDuplicateStoresNothing()
{
    QString error;
    // The line for P3 would be new to JH1, so a save that only skipped the existing plan would
    // hang it onto that plan.
    QVERIFY(!succeeded(PlanRules::savePlan("JH1", QDate(2024, 3, 9), "一车间", "", {{"P3", 5, ""}}), &error));
    QCOMPARE(error, QStringLiteral("生产计划代码已经存在，不能重复!"));
    QCOMPARE(one("select count(*) from workplan where pmdm = 'P3'").toInt(), 0);
    // A duplicate line rolls back the plan too.
    QVERIFY(!succeeded(PlanRules::savePlan("JH9", QDate(2024, 3, 9), "一车间", "", {{"P1", 5, ""}, {"P1", 6, ""}}), &error));
    QCOMPARE(one("select count(*) from plan where id = 'JH9'").toInt(), 0);
    QCOMPARE(one("select count(*) from workplan where id = 'JH9'").toInt(), 0);
}

void tst_plans::queryPlans()
{
    record("JH1", "P2", "A", 200);
    QStringList ids;
    QString error;
    PlanRules::Query q;
    // A default Query filters nothing, so the plan without lines is listed too.
    QVERIFY(succeeded(PlanRules::queryPlans(q, &ids), &error));
    QCOMPARE(ids, QStringList({"EMPTY", "JH1"}));
    q.productCode = QStringLiteral("P2");
    // The 200 recorded above fill the line of P2. record() stores no mark, and the query still has
    // to find the line as finished.
    q.finished = true;
    QVERIFY(succeeded(PlanRules::queryPlans(q, &ids), &error));
    QCOMPARE(ids, QStringList({"JH1"}));
    q.useDates = true;
    q.from = q.to = QDate::currentDate();
    QVERIFY(succeeded(PlanRules::queryPlans(q, &ids), &error));
    QCOMPARE(ids, QStringList({"JH1"}));   // the line was made today
    q.from = q.to = QDate::currentDate().addDays(-3);
    // The list held JH1 before the call, so an empty one shows that old results are removed.
    QVERIFY(succeeded(PlanRules::queryPlans(q, &ids), &error));
    QVERIFY(ids.isEmpty());
    // Without a product or finished filter the range applies to the plan's own date: EMPTY is of 2
    // March and JH1 of 1 March. Their lines were made today and would not fall into this range.
    PlanRules::Query byDate;
    byDate.useDates = true;
    byDate.from = QDate(2024, 3, 2);
    byDate.to = QDate(2024, 3, 31);
    QVERIFY(succeeded(PlanRules::queryPlans(byDate, &ids), &error));
    QCOMPARE(ids, QStringList({"EMPTY"}));
}

// Each row spoils one input and names the message and the field that gets the keyboard. Blanks
// count as missing, and "12abc" must be refused instead of being read as 12. A missing price leads
// to the process field, a missing product to the plan field.
void tst_plans::entryChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("message");
    // The field travels as an int, so the enum needs no registration as a Qt meta type.
    QTest::addColumn<int>("focus");
    using F = PieceEntry::Field;
    QTest::newRow("no employee") << "" << "5" << "0.1" << "衬衫" << "裁剪" << "不存在您录入的职工编号!" << int(F::Employee);
    QTest::newRow("no quantity") << "张三" << "  " << "0.1" << "衬衫" << "裁剪" << "请录入数量!" << int(F::Quantity);
    QTest::newRow("no price") << "张三" << "5" << "" << "衬衫" << "裁剪" << "请设置单价!" << int(F::Process);
    QTest::newRow("no product") << "张三" << "5" << "0.1" << " " << "裁剪"
                                << "请正确选择生产计划代码！您选择的代码并不存在！" << int(F::Plan);
    QTest::newRow("no process") << "张三" << "5" << "0.1" << "衬衫" << ""
                                << "请正确选择工序，您录入的工序不存在于当前产品中" << int(F::Process);
    QTest::newRow("letters") << "张三" << "12abc" << "0.1" << "衬衫" << "裁剪" << "数量录入错误!" << int(F::Quantity);
    QTest::newRow("zero") << "张三" << "0" << "0.1" << "衬衫" << "裁剪" << "数量应大于0！" << int(F::Quantity);
    QTest::newRow("negative") << "张三" << "-1" << "0.1" << "衬衫" << "裁剪" << "数量应大于0！" << int(F::Quantity);
}

void tst_plans::entryChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, product);
    QFETCH(QString, process);
    QFETCH(QString, message);
    QFETCH(int, focus);
    // The employee number is 1 in every row, also in the one without an employee, so there the
    // empty name alone causes the refusal.
    PieceEntry::Input in{name, 1, "JH1", "P1", product, "A", process, "01", quantity, price, QDate(2024, 3, 5)};
    const PieceEntry::Result r = PieceEntry::save(in, QStringLiteral("管理员"));
    QVERIFY(!r.saved);
    QCOMPARE(r.message, message);
    QCOMPARE(int(r.focus), focus);
    QCOMPARE(one("select count(*) from jjgzl").toInt(), 0);
}

// The plan check uses the rounded sum: 60 + 41 = 101 is over 100 and refused, 60 + 40 = 100 is
// accepted, although the true total is then 100.5.
void tst_plans::entryAgainstThePlan()
{
    record("JH1", "P1", "A", 60.5);   // counts as 60
    PieceEntry::Input in{"张三", 1, "JH1", "P1", "衬衫", "A", "裁剪", "01", "41", "0.1", QDate(2024, 3, 5)};
    PieceEntry::Result r = PieceEntry::save(in, QStringLiteral("管理员"));
    QVERIFY(!r.saved);
    QCOMPARE(r.message, QStringLiteral("您录入的数量已经超过了当前生产计划数量，不能保存，请检查是否数量录入有误！"));
    QCOMPARE(r.status, QStringLiteral("没有保存!"));
    QCOMPARE(int(r.focus), int(PieceEntry::Field::Quantity));
    in.quantityText = QStringLiteral("40");   // equality is allowed
    r = PieceEntry::save(in, QStringLiteral("管理员"));
    QVERIFY(r.saved);
    QCOMPARE(r.status, QStringLiteral("保存成功!"));
    // The price text 0.1 is stored as 1000, and the date gets a time of midnight.
    QCOMPARE(one("select cast(sl as integer) || '|' || dj || '|' || gzrq || '|' || czr || '|' || cjdm from jjgzl where sl = 40").toString(),
             QStringLiteral("40|1000|2024-03-05 00:00:00|管理员|01"));
    // An employee who left is still recorded.
    PieceEntry::Input left{"李四", 2, "JH1", "P2", "裤子", "A", "裁剪", "", "1", "0.3", QDate(2024, 3, 5)};
    QVERIFY(PieceEntry::save(left, QStringLiteral("管理员")).saved);
    QCOMPARE(one("select count(*) from jjgzl where zgxh = 2").toInt(), 1);
}

void tst_plans::entryCompletesTheLine()
{
    record("JH1", "P1", "A", 100);
    // 100 + 99 = 199 is one short of 2 x 100. The entry of 1 completes the line, and save() itself
    // must write the mark, since nothing else here does.
    record("JH1", "P1", "B", 99);
    PieceEntry::Input in{"张三", 1, "JH1", "P1", "衬衫", "B", "缝制", "01", "1", "0.2", QDate(2024, 3, 5)};
    QVERIFY(PieceEntry::save(in, QStringLiteral("管理员")).saved);
    QCOMPARE(one("select finished from workplan where id = 'JH1' and pmdm = 'P1'").toInt(), 1);
    // The plan picker offers only unfinished lines.
    QCOMPARE(one("select count(*) from workplan where finished = false").toInt(), 1);
}

void tst_plans::todayTotals()
{
    // Without records the text is empty, not a sentence with zeros.
    QVERIFY(PieceEntry::todayTotals(QStringLiteral("管理员")).isEmpty());
    record("JH1", "P1", "A", 3);   // 3 x 0.1
    record("JH1", "P1", "A", 2);   // 2 x 0.1
    // This record and the next two must stay out: another operator, yxbz 0 and an old entry date.
    // Each would add 9 x 0.1 = 0.9 to the total of 0.5.
    record("JH1", "P1", "A", 9, "别人");
    record("JH1", "P1", "A", 9, "管理员", 0);
    record("JH1", "P1", "A", 9, "管理员", 1, "2020-01-01 08:00:00");
    QCOMPARE(PieceEntry::todayTotals(QStringLiteral("管理员")),
             QStringLiteral("管理员在") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                 + QStringLiteral("已经录入了2条有效记录,总金额为:0.50"));
}

QTEST_GUILESS_MAIN(tst_plans)
#include "tst_plans.moc"
