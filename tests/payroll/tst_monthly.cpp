#include "TestSupport.h"

#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/SqlDate.h"
#include "datastore/SqlStatement.h"
#include "datastore/Uglobal.h"
#include "payroll/FixedWages.h"
#include "payroll/MonthlyTable.h"
#include "payroll/WithholdingSheet.h"
#include "payroll/WageCalc.h"
#include "payroll/TZg.h"

#include <QSqlQuery>

#include <functional>
#include <QtTest>

namespace {

const QString Acc = TDataModule1::ADOConnection1;

void exec(const QString &sql, const QVariantList &params = {})
{
    const auto scope = payoutRowsScope(sql, Acc);
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    QVERIFY2(q.exec(), qPrintable(sql));
}

QVariant one(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    return q.exec() && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}

// Runs sql: accepted, or refused with the message given and nothing changed
// in what state() reads.
void storeDecides(const QString &sql, bool accepted, const QString &refusal, const std::function<QString()> &state)
{
    const QString before = state();
    SqlStatement q(Acc);
    q.setSql(sql);
    if (const DbResult r = q.exec(); r) {
        QVERIFY2(accepted, "the statement was not refused");
    } else {
        QVERIFY2(!accepted, qPrintable(r.message()));
        QCOMPARE(r.message(), refusal);
        QCOMPARE(state(), before);
    }
}

// A file of an older format, without the store's rule on the work-age parameters.
void dropParameterRule() { exec(QStringLiteral("drop trigger glgzjsbf_value_update")); }

QString hiredDaysAgo(int days) { return SqlDate::fromDateTime(QDateTime::currentDateTime().addDays(-days)); }

// An attendance record of employee bh.
void attendance(const QString &bh, const QString &type, int count, const QString &date, const QVariant &pc = {})
{
    exec(QStringLiteral("insert into cqb(zgbh, rq, lx, ts, pc) values (?, ?, ?, ?, ?)"), {bh, date, type, count, pc});
}

void setParameter(const QString &description, double value)
{
    exec(QStringLiteral("update kqgzjsbf set csz = ? where csmc = ?"), {value, description});
}

// The cross-tab of a year-month as lines "编号|姓名|amount|...", amounts in yuan with two decimals.
QStringList crossTabLines(const QString &ym, QStringList *titles = nullptr)
{
    const MonthlyTable::CrossTab t = MonthlyTable::crossTab(ym).value();
    if (titles)
        *titles = t.titles;
    QStringList out;
    if (t.isEmpty())
        return out;
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    q.prepare(t.query.sql);
    for (const QVariant &p : t.query.params)
        q.addBindValue(p);
    if (!q.exec())
        return {QStringLiteral("<failed>")};
    while (q.next()) {
        QStringList line{q.value(0).toString(), q.value(1).toString()};
        for (int c = 2; c < t.fields.size() - 1; ++c)
            line << Money::fromDb(q.value(c)).toString(2);
        out << line.join(u'|');
    }
    return out;
}

} // namespace

class tst_monthly : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        exec(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"));
        // p1 = 12 months a step, p2 = 50 a step; the attendance example's parameters.
        exec(QStringLiteral("update glgzjsbf set csz = 12 where id = 1"));
        exec(QStringLiteral("update glgzjsbf set csz = 50 where id = 2"));
        setParameter(WageCalc::FullDays, 26);
        setParameter(WageCalc::PayPerDay, 10);
        setParameter(WageCalc::LeaveLimit, 3);
        setParameter(WageCalc::LeaveDeduction, 10);
        setParameter(WageCalc::AbsenceLimit, 1);
        setParameter(WageCalc::LateLimit, 3);
        setParameter(WageCalc::EarlyLimit, 3);
        exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) values ('001', '张三', '01', ?)"), {hiredDaysAgo(730)});
        exec(QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values ('A01', '基本工资', 0, 0)"));
        exec(QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values ('A02', '房租', 1, 0)"));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }
    void withholdingSheetOfTheYear();
    void monthlyTableWithholds();
    void pretaxItemTypedByHand();

    void workAgeWage_data();
    void workAgeWage();
    void workAgeWageWithoutParameters();
    void attendanceWage_data();
    void attendanceWage();
    void attendanceWageOfRecentHire();
    void fixedTotal();
    void batchAdjust();
    void batchRefusals();
    void batchIsOneTransaction();
    void monthlyTable();
    void monthlyTableAddsBatchesOfTheMonth();
    void remakeAndSnapshot();
    void failedRunLeavesNothing();
    void yearMonths_data();
    void yearMonths();
    void fixedWageItemsInTheStore_data();
    void fixedWageItemsInTheStore();
    void deletedAndRenamedItems();
    void orphanRowsAreListedNotPaid();
    void failedRemakeKeepsTheOldTable();
    void totalsAreTheSumsOfWhatIsShown();
    void parametersThatMakeNoSense_data();
    void parametersThatMakeNoSense();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_monthly::workAgeWage_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<double>("wage");
    // 40 months: 3 steps of 50; 11 months: none; 35 and 36 months around a step.
    QTest::newRow("40 months") << 1218 << 150.0;   // 1218 / 30.4375 = 40.0
    QTest::newRow("11 months") << 335 << 0.0;
    QTest::newRow("35 months") << 1066 << 100.0;
    QTest::newRow("36 months") << 1096 << 150.0;
    QTest::newRow("hired today") << 0 << 0.0;
    QTest::newRow("hired in the future") << -400 << 0.0;
}

void tst_monthly::workAgeWage()
{
    QFETCH(int, daysAgo);
    QFETCH(double, wage);
    exec(QStringLiteral("update zgqk set gzsj = ? where bh = '001'"), {hiredDaysAgo(daysAgo)});
    QCOMPARE(WageCalc::CalcWorkAgeWage(QStringLiteral("001")).value(), wage);
}

void tst_monthly::workAgeWageWithoutParameters()
{
    // A missing parameter row gives the marker; a step length of 0 is an error,
    // not a crash (in a file that took it before the store refused it; a
    // server's account set has had the rule from the start).
    if (!testsOnServer()) {
        dropParameterRule();
        exec(QStringLiteral("update glgzjsbf set csz = 0 where id = 1"));
        const DbValue<double> wage = WageCalc::CalcWorkAgeWage(QStringLiteral("001"));
        QVERIFY2(!wage, "a step length of 0 must fail");
        QCOMPARE(wage.message(), WageCalc::ZeroStepText);
    }
    exec(QStringLiteral("delete from glgzjsbf where id = 2"));
    QCOMPARE(WageCalc::CalcWorkAgeWage(QStringLiteral("001")).value(), WageCalc::WorkAgeMarker);
}

void tst_monthly::attendanceWage_data()
{
    QTest::addColumn<int>("leave");
    QTest::addColumn<int>("absent");
    QTest::addColumn<int>("late");
    QTest::addColumn<int>("early");
    QTest::addColumn<double>("wage");
    QTest::newRow("2 leave days, 2 late") << 2 << 0 << 2 << 0 << 240.0;
    QTest::newRow("3 leave days") << 3 << 0 << 0 << 0 << 0.0;
    QTest::newRow("one absence") << 0 << 1 << 0 << 0 << 0.0;
    QTest::newRow("3 late arrivals") << 0 << 0 << 3 << 0 << 0.0;
    QTest::newRow("3 early departures") << 0 << 0 << 0 << 3 << 0.0;
    QTest::newRow("full attendance") << 0 << 0 << 0 << 0 << 260.0;
}

void tst_monthly::attendanceWage()
{
    QFETCH(int, leave);
    QFETCH(int, absent);
    QFETCH(int, late);
    QFETCH(int, early);
    QFETCH(double, wage);
    const QString day = QStringLiteral("2024-03-05 08:00:00");
    if (leave)
        attendance(QStringLiteral("001"), QStringLiteral("请假"), leave, day);
    if (absent)
        attendance(QStringLiteral("001"), QStringLiteral("旷工"), absent, day);
    if (late)
        attendance(QStringLiteral("001"), QStringLiteral("迟到"), late, day);
    if (early)
        attendance(QStringLiteral("001"), QStringLiteral("早退"), early, day);
    // Another month's records and records a wage month already used do not count.
    attendance(QStringLiteral("001"), QStringLiteral("旷工"), 5, QStringLiteral("2024-04-01 08:00:00"));
    attendance(QStringLiteral("001"), QStringLiteral("旷工"), 5, day, QStringLiteral("202402"));
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), wage);
}

void tst_monthly::attendanceWageOfRecentHire()
{
    // Hired 10 days ago with 26 full days: paid for 10 days, less leave.
    exec(QStringLiteral("update zgqk set gzsj = ? where bh = '001'"), {hiredDaysAgo(10)});
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), 100.0);
    // 5 leave days below a limit of 6 at 30 a day: 100 - 150 = -50 (not clamped).
    setParameter(WageCalc::LeaveLimit, 6);
    setParameter(WageCalc::LeaveDeduction, 30);
    attendance(QStringLiteral("001"), QStringLiteral("请假"), 5, QStringLiteral("2024-03-10 00:00:00"));
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), -50.0);
    // Hired in the future: no day yet. An empty hire date: the full month.
    exec(QStringLiteral("delete from cqb"));
    exec(QStringLiteral("update zgqk set gzsj = ? where bh = '001'"), {hiredDaysAgo(-5)});
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), 0.0);
    exec(QStringLiteral("update zgqk set gzsj = null where bh = '001'"));
    QCOMPARE(WageCalc::CalcAttendanceWage(QStringLiteral("001"), QStringLiteral("202403")).value(), 260.0);
}

void tst_monthly::fixedTotal()
{
    // 1000 base pay, 100 rent (a deduction item), GL at 25 months: 1000 - 100 + 100.
    exec(QStringLiteral("update zgqk set gzsj = ? where bh = '001'"), {hiredDaysAgo(762)});
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000), ('001', 'A02', 1000000), "
                        "('001', 'GL', 0), ('001', 'KQ', 5000000)"));
    TZg z;
    z.bh = QStringLiteral("001");
    QCOMPARE(z.CalSalary().value(), 1000.0);
    // The list's computed column: the deduction negative, GL the work-age wage, KQ 0.
    QCOMPARE(WageCalc::shownItemValue(z.bh, QStringLiteral("A02"), 100).value(), -100.0);
    QCOMPARE(WageCalc::shownItemValue(z.bh, QStringLiteral("GL"), 7).value(), 100.0);
    QCOMPARE(WageCalc::shownItemValue(z.bh, QStringLiteral("KQ"), 500).value(), 0.0);
    // Without work-age parameters GL shows its stored amount, and the total is
    // not given (never the marker -12345678 in a sum): it says why.
    exec(QStringLiteral("delete from glgzjsbf where id = 1"));
    QCOMPARE(WageCalc::shownItemValue(z.bh, QStringLiteral("GL"), 7).value(), 7.0);
    const DbValue<double> total = z.CalSalary();
    QVERIFY2(!total, "a total with the work-age marker");
    QCOMPARE(total.message(), WageCalc::MissingParametersText);
}

void tst_monthly::batchAdjust()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('002', 'A01', 500000), ('002', 'A02', -10000), ('002', 'GL', 90000)"));
    const QStringList both{QStringLiteral("001"), QStringLiteral("002")};
    auto je = [](const char *bh, const char *item) {
        return Money::fromDb(one(QStringLiteral("select je from gdgz where zgbh = ? and gzxmdm = ?"),
                                 {QLatin1String(bh), QLatin1String(item)}))
            .toString(2);
    };
    // "+" 50 for someone without the item gives it him with 50; 002 had 50: 100.
    QVERIFY(FixedWages::adjust(both, QStringLiteral("A01"), FixedWages::Op::Add, 50));
    QCOMPARE(je("001", "A01"), QStringLiteral("50.00"));
    QCOMPARE(je("002", "A01"), QStringLiteral("100.00"));
    // The negative amount elsewhere in the table became 0 in the same run.
    QCOMPARE(je("002", "A02"), QStringLiteral("0.00"));
    // "-" 80 on 50: clamped to 0; "*" 1.1 on 1000; "/" 4; "=".
    QVERIFY(FixedWages::adjust({QStringLiteral("001")}, QStringLiteral("A01"), FixedWages::Op::Subtract, 80));
    QCOMPARE(je("001", "A01"), QStringLiteral("0.00"));
    QVERIFY(FixedWages::adjust({QStringLiteral("001")}, QStringLiteral("A01"), FixedWages::Op::Set, 1000));
    QVERIFY(FixedWages::adjust({QStringLiteral("001")}, QStringLiteral("A01"), FixedWages::Op::Multiply, 1.1));
    QCOMPARE(je("001", "A01"), QStringLiteral("1100.00"));
    QVERIFY(FixedWages::adjust({QStringLiteral("001")}, QStringLiteral("A01"), FixedWages::Op::Divide, 4));
    QCOMPARE(je("001", "A01"), QStringLiteral("275.00"));
    // A computed item gets 0 for everyone, whatever the operator and amount.
    QCOMPARE(FixedWages::itemKind(QStringLiteral("GL")).value(), FixedWages::ItemKind::Computed);
    QVERIFY(FixedWages::adjust(both, QStringLiteral("GL"), FixedWages::Op::Add, 30));
    QCOMPARE(je("001", "GL"), QStringLiteral("0.00"));
    QCOMPARE(je("002", "GL"), QStringLiteral("0.00"));
    QCOMPARE(one(QStringLiteral("select count(*) from gdgz where zgbh = '001'")).toInt(), 2);
}

void tst_monthly::batchRefusals()
{
    QCOMPARE(FixedWages::refusal(FixedWages::Op::Divide, 0), QStringLiteral("除数不能够为零!"));
    QVERIFY(FixedWages::refusal(FixedWages::Op::Divide, 2).isEmpty());
    QVERIFY(!FixedWages::refusal(FixedWages::Op::None, 2).isEmpty());
    QCOMPARE(FixedWages::opFromText(QString()), FixedWages::Op::None);
    QCOMPARE(FixedWages::question(QStringLiteral("基本工资"), FixedWages::Op::Multiply, 1.1),
             QStringLiteral("您要将所选择职工的“基本工资”在原金额上乘以：1.1元, 您确定吗?"));
    QCOMPARE(FixedWages::question(QStringLiteral("基本工资"), FixedWages::Op::Set, 50),
             QStringLiteral("您要将所选择职工的“基本工资”工资项金额全部改为:50元, 您确定吗?"));
    QCOMPARE(FixedWages::itemKind(QStringLiteral("ZZ")).value(), FixedWages::ItemKind::Missing);
    // Refused inside too: nothing written.
    QVERIFY(!FixedWages::adjust({QStringLiteral("001")}, QStringLiteral("A01"), FixedWages::Op::Divide, 0));
    QCOMPARE(one(QStringLiteral("select count(*) from gdgz")).toInt(), 0);
}

void tst_monthly::batchIsOneTransaction()
{
    // A statement failing halfway (here: the table cannot take the second
    // employee's row, a number longer than its column) undoes the whole run,
    // the first employee's change included.
    const DbResult r = FixedWages::adjust({QStringLiteral("001"), QStringLiteral("0123456789012345")}, QStringLiteral("A01"),
                                          FixedWages::Op::Set, 10);
    QVERIFY(!r);
    QCOMPARE(one(QStringLiteral("select count(*) from gdgz")).toInt(), 0);
}

void tst_monthly::monthlyTable()
{
    // 1000 base pay, 100 rent, GL 100 (25 months), KQ 240 (2 leave days, 2 late).
    exec(QStringLiteral("update zgqk set gzsj = ? where bh = '001'"), {hiredDaysAgo(762)});
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000), ('001', 'A02', 1000000), "
                        "('001', 'GL', 0), ('001', 'KQ', 0)"));
    attendance(QStringLiteral("001"), QStringLiteral("请假"), 2, QStringLiteral("2024-03-05 00:00:00"));
    attendance(QStringLiteral("001"), QStringLiteral("迟到"), 2, QStringLiteral("2024-03-06 00:00:00"));
    // A leaver and an employee without a status have fixed wages and pay-outs: absent.
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, zt) values ('004', '已走', '01', '离职'), ('005', '无状态', '01', null)"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('004', 'A01', 10000000), ('005', 'A01', 10000000)"));
    exec(QStringLiteral("insert into sfgzb(bh, xm, jjgz, jsgz, kkjb, pc, ny) values "
                        "('001', '张三', 5000000, 0, -200000, '202403', '202403'), ('004', '已走', 10000, 0, 0, '202403', '202403')"));
    QVERIFY(!MonthlyTable::exists(QStringLiteral("202403")).value());
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    QVERIFY(MonthlyTable::exists(QStringLiteral("202403")).value());
    QStringList titles;
    QCOMPARE(crossTabLines(QStringLiteral("202403"), &titles),
             QStringList{QStringLiteral("001|张三|100.00|240.00|1000.00|-100.00|1240.00")});
    // Titles from the snapshot, in the catalogue's order, the J items left out.
    QCOMPARE(titles, (QStringList{QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("工龄工资"), QStringLiteral("考勤工资"),
                                  QStringLiteral("基本工资"), QStringLiteral("房租"), QStringLiteral("合计"), QStringLiteral("领取人")}));
    // The attendance records of the month are marked as used by this table.
    QCOMPARE(one(QStringLiteral("select count(*) from cqb where pc = '202403'")).toInt(), 2);
    QCOMPARE(Money::fromDb(one(QStringLiteral("select je from gdgz where zgbh = '001' and gzxmdm = 'KQ'"))).toString(2), QStringLiteral("240.00"));
    // Made again with the piece-class wages: 500, 0 and -20 added, 1720 in all.
    QVERIFY(MonthlyTable::clear(QStringLiteral("202403")));
    QCOMPARE(one(QStringLiteral("select count(*) from cqb where pc = '202403'")).toInt(), 0);
    QVERIFY(MonthlyTable::payoutExists(QStringLiteral("202403")).value());
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), true));
    const QStringList lines = crossTabLines(QStringLiteral("202403"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith(QStringLiteral("|500.00|0.00|-20.00|1720.00")), qPrintable(lines.first()));
    QCOMPARE(one(QStringLiteral("select count(distinct zgbh) from ygzffb where ny = '202403'")).toInt(), 1);
}

void tst_monthly::monthlyTableAddsBatchesOfTheMonth()
{
    exec(QStringLiteral("insert into sfgzb(bh, xm, jjgz, jsgz, kkjb, pc, ny) values "
                        "('001', '张三', 1000000, 50000, 0, '200805', '200805'), ('001', '张三', 2000000, 0, -10000, '200805-1', '200805'), "
                        "('001', '张三', 9990000, 0, 0, '200806', '200806')"));
    QVERIFY(MonthlyTable::make(QStringLiteral("200805"), true));
    QCOMPARE(crossTabLines(QStringLiteral("200805")), QStringList{QStringLiteral("001|张三|0.00|0.00|0.00|0.00|300.00|5.00|-1.00|304.00")});
}

void tst_monthly::remakeAndSnapshot()
{
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000)"));
    QVERIFY(MonthlyTable::make(QStringLiteral("202402"), false));
    // Renaming an item later leaves the old table's title alone; a new table has the new name.
    exec(QStringLiteral("update gzdmb set mc = '底薪' where dm = 'A01'"));
    QStringList titles;
    crossTabLines(QStringLiteral("202402"), &titles);
    QVERIFY(titles.contains(QStringLiteral("基本工资")) && !titles.contains(QStringLiteral("底薪")));
    // A second make of the same month (another operator's, say) is refused: no doubled rows.
    const DbResult again = MonthlyTable::make(QStringLiteral("202402"), false);
    QVERIFY(!again);
    QCOMPARE(one(QStringLiteral("select count(*) from ygzffb where ny = '202402'")).toInt(), 1);
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    crossTabLines(QStringLiteral("202403"), &titles);
    QVERIFY(titles.contains(QStringLiteral("底薪")));
    // No table, no cross-tab.
    QVERIFY(MonthlyTable::crossTab(QStringLiteral("209901")).value().isEmpty());
}

void tst_monthly::failedRunLeavesNothing()
{
    // Without work-age parameters the run stops with a message; the attendance
    // marks and recomputed amounts of the run are undone with it.
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'KQ', 70000), ('001', 'GL', 80000)"));
    attendance(QStringLiteral("001"), QStringLiteral("迟到"), 1, QStringLiteral("2024-03-06 00:00:00"));
    exec(QStringLiteral("delete from glgzjsbf where id = 2"));
    const DbResult r = MonthlyTable::make(QStringLiteral("202403"), false);
    QVERIFY(!r);
    QVERIFY(r.message().contains(QStringLiteral("工龄工资")));
    QCOMPARE(one(QStringLiteral("select count(*) from ygzffb")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select count(*) from cqb where pc is not null")).toInt(), 0);
    QCOMPARE(one(QStringLiteral("select je from gdgz where gzxmdm = 'KQ'")).toInt(), 70000);
    // A step length of 0 (a file that took it before the store refused it): the same.
    if (testsOnServer())
        return;
    exec(QStringLiteral("insert into glgzjsbf(id, csmc, csz) values (2, '每档工龄工资金额(元)', 50)"));
    dropParameterRule();
    exec(QStringLiteral("update glgzjsbf set csz = 0 where id = 1"));
    const DbResult zero = MonthlyTable::make(QStringLiteral("202403"), false);
    QCOMPARE(zero.message(), WageCalc::ZeroStepText);
    QCOMPARE(one(QStringLiteral("select count(*) from ygzffb")).toInt(), 0);
}

void tst_monthly::yearMonths_data()
{
    QTest::addColumn<QString>("ym");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("202402") << QStringLiteral("202402") << true;
    QTest::newRow("202413") << QStringLiteral("202413") << false;
    QTest::newRow("20245") << QStringLiteral("20245") << false;
    QTest::newRow("text") << QStringLiteral("abcdef") << false;
    QTest::newRow("202400") << QStringLiteral("202400") << false;
}

void tst_monthly::yearMonths()
{
    QFETCH(QString, ym);
    QFETCH(bool, accepted);
    QCOMPARE(IsYearMonthCode(ym), accepted);
}

// Whatever program writes, a fixed wage names an item of the catalogue and
// never one of the pay-out sums.
void tst_monthly::fixedWageItemsInTheStore_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("known item") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 100)" << true;
    QTest::newRow("computed item") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'GL', 0)" << true;
    QTest::newRow("unknown code") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'ZZZ', 100)" << false;
    QTest::newRow("piece wage J00") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'J00', 100)" << false;
    QTest::newRow("deductions J02") << "insert into gdgz(zgbh, gzxmdm, je) values ('001', 'J02', 100)" << false;
    QTest::newRow("changed to J01") << "update gdgz set gzxmdm = 'J01' where gzxmdm = 'A02'" << false;
    QTest::newRow("changed to unknown") << "update gdgz set gzxmdm = 'QQ' where gzxmdm = 'A02'" << false;
}

void tst_monthly::fixedWageItemsInTheStore()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A02', 1000000)"));
    storeDecides(sql, accepted, QStringLiteral("工资项目代码必须是工资项目代码表中的项目，且不能是J00、J01、J02(计件类工资)!"),
                 [] { return joinedRows(QStringLiteral("select zgbh || gzxmdm || je from gdgz order by zgbh, gzxmdm")); });
}

// An item employees hold cannot be deleted; a new code carries their rows along.
void tst_monthly::deletedAndRenamedItems()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A02', 1000000), ('002', 'A02', 500000)"));
    QCOMPARE(FixedWages::holders(QStringLiteral("A02")).value(), 2);
    QCOMPARE(FixedWages::heldItemText(QStringLiteral("A02"), 2),
             QStringLiteral("有2个职工的固定工资使用工资项目“A02”，不能删除!请先在“职工固定工资维护”中删除这些职工的这个项目。"));
    SqlStatement q(Acc);
    q.setSql(QStringLiteral("delete from gzdmb where dm = 'A02'"));
    const DbResult deleted = q.exec();
    QVERIFY2(!deleted, "a held item was deleted");
    QCOMPARE(deleted.message(), QStringLiteral("已经有职工的固定工资使用这个工资项目，不能删除!"));
    QCOMPARE(one(QStringLiteral("select count(*) from gzdmb where dm = 'A02'")).toInt(), 1);
    exec(QStringLiteral("update gzdmb set dm = 'B02' where dm = 'A02'"));
    QCOMPARE(joinedRows(QStringLiteral("select zgbh || ':' || gzxmdm || ':' || je from gdgz order by zgbh")),
             QStringLiteral("001:B02:1000000,002:B02:500000"));
    // The deduction stays a deduction under its new code: -100 in the table, not +100.
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    QCOMPARE(crossTabLines(QStringLiteral("202403")),
             (QStringList{QStringLiteral("001|张三|0.00|0.00|0.00|-100.00|-100.00"), QStringLiteral("002|李四|0.00|0.00|0.00|-50.00|-50.00")}));
    // Once nobody holds it, it goes.
    exec(QStringLiteral("delete from gdgz where gzxmdm = 'B02'"));
    exec(QStringLiteral("delete from gzdmb where dm = 'B02'"));
}

// Rows of unknown items an older file holds are listed to the operator and
// never paid in silence: the table is not made until they are mended.
void tst_monthly::orphanRowsAreListedNotPaid()
{
    if (testsOnServer())
        QSKIP("a server's account set has refused such rows from the start");
    exec(QStringLiteral("drop trigger gdgz_item_insert"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 11820000), ('001', 'ZZZ', 500000)"));
    const QList<FixedWages::Orphan> orphans = FixedWages::orphans().value();
    QCOMPARE(orphans.size(), 1);
    QCOMPARE(orphans.first().employee + orphans.first().item, QStringLiteral("001ZZZ"));
    const QString text = FixedWages::orphansText(orphans);
    QVERIFY2(text.endsWith(QStringLiteral("001：ZZZ")), qPrintable(text));
    const DbResult r = MonthlyTable::make(QStringLiteral("202403"), false);
    QVERIFY(!r);
    QCOMPARE(r.message(), text);
    QVERIFY(!MonthlyTable::exists(QStringLiteral("202403")).value());
    exec(QStringLiteral("delete from gdgz where gzxmdm = 'ZZZ'"));
    QVERIFY(FixedWages::orphansText(FixedWages::orphans().value()).isEmpty());
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    QCOMPARE(crossTabLines(QStringLiteral("202403")), QStringList{QStringLiteral("001|张三|0.00|0.00|1182.00|0.00|1182.00")});
}

// A remake that fails leaves the old table, its snapshot, the fixed wages
// and the attendance marks exactly as they were.
void tst_monthly::failedRemakeKeepsTheOldTable()
{
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000), ('001', 'GL', 0), ('001', 'KQ', 0)"));
    attendance(QStringLiteral("001"), QStringLiteral("迟到"), 1, QStringLiteral("2024-03-06 00:00:00"));
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    auto state = [] {
        return joinedRows(QStringLiteral("select zgbh || gzxmdm || je from ygzffb order by gzxmdm")) + u'/'
            + joinedRows(QStringLiteral("select dm || mc from nygzdmb order by dm")) + u'/'
            + joinedRows(QStringLiteral("select zgbh || gzxmdm || je from gdgz order by gzxmdm")) + u'/'
            + joinedRows(QStringLiteral("select zgbh || coalesce(pc, '-') from cqb"));
    };
    const QString before = state();
    QVERIFY(before.contains(QStringLiteral("001202403")));
    // A work-age parameter row missing: the remake fails, nothing of the old table is lost.
    exec(QStringLiteral("delete from glgzjsbf where id = 2"));
    const DbResult r = MonthlyTable::remake(QStringLiteral("202403"), false);
    QVERIFY(!r);
    QVERIFY(r.message().contains(QStringLiteral("工龄工资")));
    QCOMPARE(state(), before);
    QVERIFY(MonthlyTable::exists(QStringLiteral("202403")).value());
    // With the parameter back (60 a step of 12 months; 23 months of work) the remake replaces the table.
    exec(QStringLiteral("insert into glgzjsbf(id, csmc, csz) values (2, '每档工龄工资金额(元)', 60)"));
    QVERIFY(MonthlyTable::remake(QStringLiteral("202403"), false));
    QVERIFY(crossTabLines(QStringLiteral("202403")).first().startsWith(QStringLiteral("001|张三|60.00|")));
}

// Every 合计 is the sum of the amounts its row shows, every amount in fen.
void tst_monthly::totalsAreTheSumsOfWhatIsShown()
{
    // 100 "/" 3 for three employees: 33.33 each, 99.99 in all (not 33.3333 and 100.00).
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01'), ('003', '王五', '01')"));
    const QStringList three{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    QVERIFY(FixedWages::adjust(three, QStringLiteral("A01"), FixedWages::Op::Set, 100));
    QVERIFY(FixedWages::adjust(three, QStringLiteral("A01"), FixedWages::Op::Divide, 3));
    QCOMPARE(joinedRows(QStringLiteral("select je from gdgz order by zgbh")), QStringLiteral("333300,333300,333300"));
    // "*" rounds half away from zero: 0.05 x 0.5 = 0.025 -> 0.03.
    QVERIFY(FixedWages::adjust({QStringLiteral("003")}, QStringLiteral("A02"), FixedWages::Op::Set, 0.05));
    QVERIFY(FixedWages::adjust({QStringLiteral("003")}, QStringLiteral("A02"), FixedWages::Op::Multiply, 0.5));
    QCOMPARE(one(QStringLiteral("select je from gdgz where zgbh = '003' and gzxmdm = 'A02'")).toInt(), 300);
    // An amount typed with more decimals (an older file, another tool) enters the table in fen.
    exec(QStringLiteral("update gdgz set je = 333333 where zgbh = '002'"));
    // A table made with the piece-class wages and shown without them keeps its J columns.
    exec(QStringLiteral("insert into sfgzb(bh, xm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', 3300000, 0, 0, '202403', '202403')"));
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), true));
    QStringList titles;
    const QStringList lines = crossTabLines(QStringLiteral("202403"), &titles);
    QVERIFY(titles.contains(QStringLiteral("计件工资")));
    QCOMPARE(lines, (QStringList{QStringLiteral("001|张三|0.00|0.00|33.33|0.00|330.00|0.00|0.00|363.33"),
                                 QStringLiteral("002|李四|0.00|0.00|33.33|0.00|0.00|0.00|0.00|33.33"),
                                 QStringLiteral("003|王五|0.00|0.00|33.33|-0.03|0.00|0.00|0.00|33.30")}));
    for (const QString &line : lines) {
        const QStringList f = line.split(u'|');
        Money sum;
        for (int i = 2; i < f.size() - 1; ++i) {
            Money m;
            QVERIFY(Money::parse(f[i], &m));
            sum += m;
        }
        QCOMPARE(sum.toString(2), f.last());
    }
    // Rows of an item the snapshot does not name (an older table) get a column of their own.
    exec(QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) values ('001', '张三', 'ZZZ', 500000, '202403')"));
    const QStringList withOld = crossTabLines(QStringLiteral("202403"), &titles);
    QVERIFY(titles.contains(QStringLiteral("ZZZ(项目已不存在)")));
    QVERIFY2(withOld.first().endsWith(QStringLiteral("|50.00|330.00|0.00|0.00|413.33")), qPrintable(withOld.first()));
}

// Counts of months and days are whole numbers of at least 1, money at least 0,
// whatever program writes them.
void tst_monthly::parametersThatMakeNoSense_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("step 6 months") << "update glgzjsbf set csz = 6 where id = 1" << true;
    QTest::newRow("step 0 months") << "update glgzjsbf set csz = 0 where id = 1" << false;
    QTest::newRow("step -1 months") << "update glgzjsbf set csz = -1 where id = 1" << false;
    QTest::newRow("step empty") << "update glgzjsbf set csz = null where id = 1" << false;
    QTest::newRow("money per step 0") << "update glgzjsbf set csz = 0 where id = 2" << true;
    QTest::newRow("money per step -5") << "update glgzjsbf set csz = -5 where id = 2" << false;
    QTest::newRow("full days 22") << QString("update kqgzjsbf set csz = 22 where csmc = '%1'").arg(WageCalc::FullDays) << true;
    QTest::newRow("full days 0") << QString("update kqgzjsbf set csz = 0 where csmc = '%1'").arg(WageCalc::FullDays) << false;
    QTest::newRow("full days 2.5") << QString("update kqgzjsbf set csz = 2.5 where csmc = '%1'").arg(WageCalc::FullDays) << false;
    QTest::newRow("absence limit 0") << QString("update kqgzjsbf set csz = 0 where csmc = '%1'").arg(WageCalc::AbsenceLimit) << false;
    QTest::newRow("pay per day 12.5") << QString("update kqgzjsbf set csz = 12.5 where csmc = '%1'").arg(WageCalc::PayPerDay) << true;
    QTest::newRow("pay per day -1") << QString("update kqgzjsbf set csz = -1 where csmc = '%1'").arg(WageCalc::PayPerDay) << false;
    QTest::newRow("leave deduction 0") << QString("update kqgzjsbf set csz = 0 where csmc = '%1'").arg(WageCalc::LeaveDeduction) << true;
}

void tst_monthly::parametersThatMakeNoSense()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    storeDecides(sql, accepted, QStringLiteral("参数值不合理：月数、天数和次数必须是不小于1的整数，金额不能小于0!"), [] {
        return joinedRows(QStringLiteral("select csz from glgzjsbf order by id")) + u'/' + joinedRows(QStringLiteral("select csz from kqgzjsbf order by id"));
    });
}

// The withholding sheet from the year's monthly tables, on either engine:
// the published example (30,000 a month, contributions of 4,500 from a base
// of 30,000 at 8 % + 2 % + 0 % + 5 %, 2,000 of additional deductions); a
// worker hired in March counts his basic deduction from March, and a month
// without a table is no income.
void tst_monthly::withholdingSheetOfTheYear()
{
    exec(QStringLiteral("insert into zgqk(bh, xm, cjdm, gzsj) values ('002', '李四', '01', '2024-03-10 00:00:00')"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 300000000)"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('002', 'A01', 100000000)"));
    exec(QStringLiteral("delete from gssz"));
    exec(QStringLiteral("insert into gssz(ylbl, yibl, sybl, gjjbl) values (800, 200, 0, 500)"));
    exec(QStringLiteral("insert into zgjs(zgbh, jfjs, cb) values ('001', 300000000, 1)"));
    for (const char *ym : {"202401", "202402", "202403"})
        exec(QStringLiteral("insert into zxfjkc(zgbh, ny, znjy) values ('001', ?, 20000000)"), {QString::fromLatin1(ym)});
    QVERIFY(MonthlyTable::make(QStringLiteral("202401"), false));
    QVERIFY(MonthlyTable::make(QStringLiteral("202402"), false));
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
    const QList<WithholdingSheet::Row> sheet = WithholdingSheet::of(QStringLiteral("202403")).value();
    QCOMPARE(sheet.size(), 2);
    QCOMPARE(sheet[0].number, QStringLiteral("001"));
    QCOMPARE(WithholdingSheet::cells(sheet[0]).mid(3),
             (QStringList{"30000.00", "90000.00", "15000.00", "13500.00", "6000.00", "55500.00", "10%", "2520.00", "3030.00",
                          "1180.00", "1850.00"}));
    // 李四, hired in March: his year counts from March (10,000 against one
    // month's basic deduction), whatever the tables before held.
    QCOMPARE(WithholdingSheet::cells(sheet[1]).mid(3),
             (QStringList{"10000.00", "10000.00", "5000.00", "0.00", "0.00", "5000.00", "3%", "0.00", "150.00", "0.00", "150.00"}));
    QCOMPARE(WithholdingSheet::of(QStringLiteral("202401")).value().value(0).line.tax, 55500);
    QCOMPARE(WithholdingSheet::of(QStringLiteral("202402")).value().value(0).line.tax, 62500);
    QVERIFY(WithholdingSheet::of(QStringLiteral("202404")).value().isEmpty());   // no table yet
}

// With withholding switched on the monthly table holds each worker's
// contributions and income tax as deductions, and its 合计 is what he takes
// home; a remake of an earlier month is refused while a later one withheld
// on its figures. Switched off, the table is as before (the other tests).
void tst_monthly::monthlyTableWithholds()
{
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 300000000)"));
    exec(QStringLiteral("delete from gssz"));
    exec(QStringLiteral("insert into gssz(kcbz, ylbl, yibl, sybl, gjjbl) values (1, 800, 200, 0, 500)"));
    exec(QStringLiteral("insert into zgjs(zgbh, jfjs, cb) values ('001', 300000000, 1)"));
    for (const char *ym : {"202401", "202402", "202403"})
        exec(QStringLiteral("insert into zxfjkc(zgbh, ny, znjy) values ('001', ?, 20000000)"), {QString::fromLatin1(ym)});
    const QStringList nets{QStringLiteral("24945.00"), QStringLiteral("24875.00"), QStringLiteral("23650.00")};
    const QStringList taxes{QStringLiteral("-555.00"), QStringLiteral("-625.00"), QStringLiteral("-1850.00")};
    for (int m = 1; m <= 3; ++m) {
        const QString ym = QStringLiteral("20240%1").arg(m);
        QVERIFY(MonthlyTable::make(ym, false));
        QStringList titles;
        const QStringList lines = crossTabLines(ym, &titles);
        QCOMPARE(titles, (QStringList{"职工编号", "姓名", "工龄工资", "考勤工资", "基本工资", "房租", "应发合计", "养老保险", "医疗保险",
                                      "失业保险", "住房公积金", "个人所得税", "实发合计", "领取人"}));
        // 应发合计 is the wages' sum, 实发合计 that less what is withheld.
        QCOMPARE(lines, QStringList{QStringLiteral("001|张三|0.00|0.00|30000.00|0.00|30000.00|-2400.00|-600.00|0.00|-1500.00|%1|%2").arg(taxes[m - 1], nets[m - 1])});
    }
    // The sheet reads the wage income, not what the tables withheld.
    QCOMPARE(WithholdingSheet::of(QStringLiteral("202403")).value().value(0).line.tax, 185000);
    const DbResult refused = MonthlyTable::remake(QStringLiteral("202401"), false);
    QVERIFY(!refused);
    QVERIFY2(refused.failure().message().contains(QStringLiteral("202402、202403")), qPrintable(refused.failure().message()));
    QVERIFY(MonthlyTable::remake(QStringLiteral("202403"), false));
    QCOMPARE(crossTabLines(QStringLiteral("202403")).value(0).section(u'|', -1), nets[2]);
    // With the piece-class wages the withheld items still come last, after them.
    exec(QStringLiteral("insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', '01', 1000000, 0, 0, 'P3', '202403')"));
    QVERIFY(MonthlyTable::remake(QStringLiteral("202403"), true));
    QStringList titles;
    crossTabLines(QStringLiteral("202403"), &titles);
    QCOMPARE(titles.mid(6), (QStringList{"计件工资", "计时工资", "扣款加班", "应发合计", "养老保险", "医疗保险", "失业保险", "住房公积金",
                                         "个人所得税", "实发合计", "领取人"}));
    // The piece wage of 100 yuan is in the gross and taxed with it.
    const QString march = crossTabLines(QStringLiteral("202403")).value(0);
    QCOMPARE(march.section(u'|', 9, 9), QStringLiteral("30100.00"));
}

// A factory that types the contributions as a deduction item marked 专项扣除:
// the tax counts them as the special deduction, not as less income, and the
// table shows them after 应发合计 with what is withheld.
void tst_monthly::pretaxItemTypedByHand()
{
    // Only a deduction item can be one, whatever writes it.
    QSqlQuery refused(QSqlDatabase::database(Acc, false));
    QVERIFY(!refused.exec(QStringLiteral("update gzdmb set zxkc = 1 where dm = 'A01'")));
    exec(QStringLiteral("insert into gzdmb(dm, mc, kk, autocal, zxkc) values ('P01', '社会保险', 1, 0, 1)"));
    exec(QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 300000000), ('001', 'P01', 45000000)"));
    exec(QStringLiteral("delete from gssz"));
    exec(QStringLiteral("insert into gssz(kcbz) values (1)"));
    for (const char *ym : {"202401", "202402", "202403"})
        exec(QStringLiteral("insert into zxfjkc(zgbh, ny, znjy) values ('001', ?, 20000000)"), {QString::fromLatin1(ym)});
    const QStringList taxes{QStringLiteral("-555.00"), QStringLiteral("-625.00"), QStringLiteral("-1850.00")};
    const QStringList nets{QStringLiteral("24945.00"), QStringLiteral("24875.00"), QStringLiteral("23650.00")};
    for (int m = 1; m <= 3; ++m) {
        const QString ym = QStringLiteral("20240%1").arg(m);
        QVERIFY(MonthlyTable::make(ym, false));
        QStringList titles;
        const QStringList lines = crossTabLines(ym, &titles);
        QCOMPARE(titles.mid(2), (QStringList{"工龄工资", "考勤工资", "基本工资", "房租", "应发合计", "社会保险", "养老保险", "医疗保险",
                                             "失业保险", "住房公积金", "个人所得税", "实发合计", "领取人"}));
        QCOMPARE(lines, QStringList{QStringLiteral("001|张三|0.00|0.00|30000.00|0.00|30000.00|-4500.00|0.00|0.00|0.00|0.00|%1|%2").arg(taxes[m - 1], nets[m - 1])});
        const WithholdingSheet::Row row = WithholdingSheet::of(ym).value().value(0);
        QCOMPARE(row.line.income, 3000000);
        QCOMPARE(row.line.cumulativeSpecial, 450000 * m);
    }
}

QTEST_MAIN(tst_monthly)
#include "tst_monthly.moc"
