/*
 * Checks the employee, workshop, product and process lookups and the wage inserts against a
 * database that is set up again for each test. A lookup test puts a code into an object, calls its
 * getter and compares the filled fields; an insert test writes through the object and reads the
 * table back with one(). A getter returns true even when no row matches, so a miss shows only in
 * cleared fields, while false means that the statement itself failed. Prices and amounts are
 * stored as whole ten-thousandths: 3500 in a table is 0.35 in an object.
 */
#include "TestSupport.h"

#include "datastore/DbError.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/SqlDate.h"
#include "production/TChanPin.h"
#include "production/TCj.h"
#include "production/TGx.h"
#include "payroll/TZg.h"

#include <QSqlQuery>
#include <QtTest>

namespace {
// A failed QVERIFY2 leaves only this function; the calling test runs on, already marked as failed,
// with the statement printed.
void exec(const QString &sql)
{
    QSqlQuery q(arrangement(TDataModule1::ADOConnection1));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}
// Gives the first column of the first row. A failed statement and an empty result both give
// "<failed>", while a NULL in the table stays a null QVariant.
QVariant one(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}
} // namespace

class tst_lookups : public QObject
{
    Q_OBJECT
private slots:
    // The same keys are inserted before each test, so this relies on TestHome starting without
    // them.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // Rows that others refer to come first: G1 before post 01, and workshops and posts before
        // employees. Post 02 without a process and employee 003 without a post or hire date are
        // there for postsAndDefaultProcess().
        for (const char *s : {
                 "insert into chejian(dm, mc) values ('01', '一车间')",
                 "insert into workproc(id, name, ckdj) values ('G1', '裁剪', 5000)",
                 "insert into gwgz(id, name, gx) values ('01', '裁剪工', 'G1')",
                 "insert into gwgz(id, name, gx) values ('02', '杂工', null)",
                 "insert into pinming(dm, mc, jldw, dj) values ('P1', '衬衫', '件', 123456)",
                 "insert into pinming(dm, mc) values ('P2', '裤子')",
                 "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P1', 'G1', '裁剪', 3500, 80)",
                 "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P2', 'G2', '缝裤', 4000, 60)",
                 "insert into zgqk(bh, xm, xb, sr, gzsj, cjdm, gwgz, zt, czr) values "
                 "('001', '张三', '男', '1990-05-06 00:00:00', '2020-01-01 00:00:00', '01', '01', '在职', '管理员')",
                 "insert into zgqk(bh, xm, gwgz) values ('002', '李四', '02')",
                 "insert into zgqk(bh, xm) values ('003', '王五')"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        m_prompt.reset();
        m_home.reset();
    }

    void employeeHit();
    void employeeMisses();
    void postsAndDefaultProcess();
    void workAge_data();
    void workAge();
    void insertsRecords();
    void deleteEmployee();
    void workshop();
    void workshopTotals();
    void productAndProcess();
    void failedStatementRaises();

private:
    // Declared before m_prompt, so default destruction would keep the same order as cleanup():
    // prompt first, home last.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

// One call fills fields from more than one table: gxdm is not in the employee's row but comes from
// post 01. The birthday is rewritten without leading zeros.
void tst_lookups::employeeHit()
{
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    QCOMPARE(z.xm, QStringLiteral("张三"));
    QCOMPARE(z.xb, QStringLiteral("男"));
    QCOMPARE(z.sr, QStringLiteral("1990-5-6"));
    QCOMPARE(z.gzsj, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // The insert names no xh; the first employee gets 1, which the wage rows refer to as zgxh.
    QCOMPARE(z.xh, 1);
    QCOMPARE(z.cjdm, QStringLiteral("01"));
    QCOMPARE(z.gzdm, QStringLiteral("01"));
    QCOMPARE(z.gxdm, QStringLiteral("G1"));
    QCOMPARE(z.zt, QStringLiteral("在职"));
    QCOMPARE(z.Czr, QStringLiteral("管理员"));
    // The query is shared through the data module, so a lookup must leave it closed.
    QVERIFY(!DataModule1()->ADOQueryComm.isOpen());
}

void tst_lookups::employeeMisses()
{
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    // The object that has just had a hit is used again, so that values left over from 001 would
    // show.
    z.bh = QStringLiteral("999");
    // A miss sets gzsj to the current time; the second taken off leaves room for a value without
    // milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(z.GetZgxx());
    QVERIFY(z.xm.isEmpty());
    QCOMPARE(z.xh, 0);
    // The miss clears the code too, so a caller must set bh again before the next lookup.
    QVERIFY(z.bh.isEmpty());
    QVERIFY(z.gzdm.isEmpty());
    QVERIFY(z.gzsj >= before && z.gzsj <= QDateTime::currentDateTime());
    QCOMPARE(z.cjdm, QStringLiteral("01"));   // kept from the last hit
    // A typed number is only ever a value.
    z.bh = QStringLiteral("' or '1'='1");
    // Pasted into the statement, this text would match every employee and fill xm.
    QVERIFY(z.GetZgxx());
    QVERIFY(z.xm.isEmpty());
    QVERIFY(m_prompt->calls.isEmpty());
}

void tst_lookups::postsAndDefaultProcess()
{
    TZg z;
    z.bh = QStringLiteral("002");
    QVERIFY(z.GetZgxx());
    QCOMPARE(z.gzdm, QStringLiteral("02"));
    QVERIFY(z.gxdm.isEmpty());
    z.bh = QStringLiteral("003");
    QVERIFY(z.GetZgxx());
    QVERIFY(z.gzdm.isEmpty());
    QVERIFY(z.gxdm.isEmpty());
    // No hire date: now, and a work age of 0.
    QVERIFY(qAbs(z.gzsj.secsTo(QDateTime::currentDateTime())) < 5);
    QCOMPARE(z.CalWorkAge(), 0);
}

// The rows agree with days divided by an average month of 30.4375 and cut to a whole number: 365 /
// 30.4375 = 11.99 gives 11, 61 / 30.4375 = 2.004 gives 2. The sign is dropped, so a future date
// counts like a past one.
void tst_lookups::workAge_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("months");
    QTest::newRow("61 days") << 61 << 2;
    QTest::newRow("30 days") << 30 << 0;
    QTest::newRow("31 days") << 31 << 1;
    QTest::newRow("one year") << 365 << 11;
    QTest::newRow("in the future") << -61 << 2;
}

void tst_lookups::workAge()
{
    QFETCH(int, daysAgo);
    QFETCH(int, months);
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(TZg::workAgeMonths(now.addDays(-daysAgo), now), months);
    TZg z;
    z.gzsj = now.addDays(-daysAgo);
    // CalWorkAge() reads the clock a little later than now. The closest row, 61 days, is three
    // hours away from a change of month, so the delay does not matter.
    QCOMPARE(z.CalWorkAge(), months);
}

void tst_lookups::insertsRecords()
{
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    QVERIFY(z.ist_a_jjgz("JH1", "P1", "G1", "01", "管理员", day, 10, 0.35, 2, 80));
    QVERIFY(z.ist_a_jjgz("JH1", "P1", "G1", "01", "管理员", day, 10, 0.35, 0, 0));
    // The two calls differ only in their last two arguments. One distinct row means that these
    // leave no trace in the listed columns, and lets the checks below read either row.
    QCOMPARE(one("select count(*) from (select distinct zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr, bls, yxbz, pc from jjgzl) as distinct_rows").toInt(), 1);
    QCOMPARE(one("select dj || '|' || cast(sl as integer) || '|' || gzrq || '|' || yxbz from jjgzl limit 1").toString(),
             QStringLiteral("3500|10|2024-03-05 00:00:00|1"));
    QCOMPARE(one("select bls from jjgzl limit 1").toDouble(), 0.0);
    QVERIFY(z.ist_a_jsgz("01", "管理员", "加班", day, 7.5, 12.5));
    QCOMPARE(one("select gzsj * xsgz from jsgzl").toDouble(), 7.5 * 125000);
    QVERIFY(z.ist_a_kkjb("01", "迟到", "管理员", day, -5));
    QCOMPARE(one("select je from kkjb").toLongLong(), -50000LL);
    // An employee that does not exist: the database refuses, the message is shown.
    TZg nobody;
    // This object was never looked up, so it carries no existing employee. The single message also
    // shows that the inserts above were silent.
    QVERIFY(!nobody.ist_a_kkjb("01", "x", "y", day, 1));
    QCOMPARE(m_prompt->messages().size(), 1);
    QCOMPARE(m_prompt->messages().first(), QStringLiteral("相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!\n错误"));
}

void tst_lookups::deleteEmployee()
{
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    // The kkjb row is there so that a delete which is stopped by it, or leaves it behind, would be
    // noticed.
    QVERIFY(z.ist_a_kkjb("01", "x", "y", QDateTime::currentDateTime(), 1));
    QVERIFY(z.Del());
    QCOMPARE(one("select count(*) from zgqk where bh = '001'").toInt(), 0);
    QCOMPARE(one("select count(*) from kkjb").toInt(), 0);
}

void tst_lookups::workshop()
{
    TCj c;
    c.Dm = QStringLiteral("01");
    QVERIFY(c.GetCjxx());
    QCOMPARE(c.Mc, QStringLiteral("一车间"));
    c.Dm = QStringLiteral("09");
    QVERIFY(c.GetCjxx());
    QVERIFY(c.Mc.isEmpty());
}

// Counted are 10 x 0.35 + 1 x 0.35 = 3.85, 2 x 10 = 20 and -3.3. The record of 1 April lies one
// second past the end of the range.
void tst_lookups::workshopTotals()
{
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    const QDateTime d1(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime d31(QDate(2024, 3, 31), QTime(0, 0));
    z.ist_a_jjgz("JH1", "P1", "G1", "01", "a", d1, 10, 0.35);
    z.ist_a_jjgz("JH1", "P1", "G1", "01", "a", d31, 1, 0.35);
    z.ist_a_jjgz("JH1", "P1", "G1", "01", "a", d31.addDays(1), 100, 0.35);
    z.ist_a_jsgz("01", "a", "", d1, 2, 10);
    z.ist_a_kkjb("01", "", "a", d31, -3.3);
    // Written directly because ist_a_jjgz() stores yxbz as 1. With yxbz 0 the row must stay out;
    // counted, it would add 5 x 1.0.
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, cjdm, gzrq, sl, dj, yxbz) values (1, 'P1', '01', '2024-03-10 00:00:00', 5, 10000, 0)"));
    TCj c;
    c.Dm = QStringLiteral("01");
    const QDateTime from = d1, to(QDate(2024, 3, 31), QTime(23, 59, 59));
    QCOMPARE(c.GetJjgz(from, to), 3.85);
    QCOMPARE(c.GetJsgz(from, to), 20.0);
    QCOMPARE(c.GetKkjb(from, to), -3.3);
    c.Dm = QStringLiteral("02");
    QCOMPARE(c.GetJjgz(from, to), 0.0);
    QCOMPARE(c.GetJsgz(from, to), 0.0);
    QCOMPARE(c.GetKkjb(from, to), 0.0);
    // A failed statement: -1 after its message.
    exec(QStringLiteral("drop view v_kkjb"));
    QCOMPARE(c.GetKkjb(from, to), -1.0);
    QCOMPARE(m_prompt->messages().size(), 1);
}

void tst_lookups::productAndProcess()
{
    TChanPin p;
    p.Dm = QStringLiteral("P1");
    QVERIFY(p.GetCPxx());
    QCOMPARE(p.Mc, QStringLiteral("衬衫"));
    QCOMPARE(p.jldw, QStringLiteral("件"));
    QCOMPARE(p.dj, 12.3456);
    p.Dm = QStringLiteral("P9");
    QVERIFY(p.GetCPxx());
    QVERIFY(p.Mc.isEmpty() && p.jldw.isEmpty() && p.dj == 0);
    TGx g;
    g.pmdm = QStringLiteral("P1");
    g.gxdm = QStringLiteral("G1");
    QVERIFY(g.GetGxxx());
    QCOMPARE(g.gxmc, QStringLiteral("裁剪"));
    QCOMPARE(g.dj, 0.35);
    QCOMPARE(g.mrbzgzl, 80.0);
    // A process code of another product is a miss.
    g.gxdm = QStringLiteral("G2");
    QVERIFY(g.GetGxxx());
    // G2 exists under P2 at 4000, so a search by process code alone would return 0.4 here.
    QVERIFY(g.gxmc.isEmpty());
    QCOMPARE(g.dj, 0.0);
    QCOMPARE(g.mrbzgzl, 0.0);
}

void tst_lookups::failedStatementRaises()
{
    // Without this column the statement itself fails, which, unlike a miss, gives false and a
    // message. The shared query must be closed on this path as well.
    exec(QStringLiteral("alter table gwgz rename column gx to gx_old"));
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(!z.GetZgxx());
    QCOMPARE(m_prompt->messages(), QStringList({QStringLiteral("数据库操作失败!\n错误")}));
    QVERIFY(!DataModule1()->ADOQueryComm.isOpen());
}

QTEST_GUILESS_MAIN(tst_lookups)
#include "tst_lookups.moc"
