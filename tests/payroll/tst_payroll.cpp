/*
 * Drives monthly pay from choosing employees to paying them out and taking a pay-out back, against
 * a fresh database for each test. Work records start out valid (yxbz 1, no pc); a pay-out sums
 * them per employee, writes a row to sfgzb and stamps the records it used with the batch label,
 * and a reversal undoes those stamps and moves the rows to an audit trail. The helpers write
 * records straight into the tables, so the tests compare what the program computes with sums done
 * by hand. Money in the tables is counted in ten-thousandths of a yuan, so 12345 is 1.2345 yuan. A
 * selection has to be started and filled before a budget or pay-out has anybody to work on.
 */
#include "TestSupport.h"
#include "datastore/AppContext.h"
#include "shell/LoginRules.h"
#include "datastore/ServerDb.h"

#include "datastore/ScriptedPrompt.h"
#include "datastore/Config.h"
#include "datastore/Engine.h"
#include "datastore/DbError.h"
#include "datastore/SqlStatement.h"
#include "payroll/MonthlyTable.h"
#include "payroll/PayRun.h"
#include "payroll/PayReversal.h"
#include "payroll/PaySheets.h"
#include "payroll/TZg.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <QtTest>

namespace {

// Acc reaches the work records, employees, pay-out rows and audit rows; Sys reaches the working
// tables of a run, such as xzzgb for the selection and gzb for the budget. A query sent to the
// wrong one does not find its table, which is why column defaults to Sys and the other helpers to
// Acc.
const QString Acc = TDataModule1::ADOConnection1;
const QString Sys = TDataModule1::ADOConnection2;

void exec(const QString &sql, const QString &connection = Acc)
{
    // Held in a named variable so that it lasts until the statement below has run; an unnamed
    // temporary would end before it.
    const auto scope = payoutRowsScope(sql, connection);
    // Functions and triggers of a test's own are the owner's to make; rows go
    // through the program's connection (its working tables are its own).
    const bool schema = sql.startsWith(QLatin1String("create "), Qt::CaseInsensitive) || sql.startsWith(QLatin1String("drop "), Qt::CaseInsensitive);
    QSqlQuery q(schema ? arrangement(connection) : QSqlDatabase::database(connection, false));
    // A failure returns from this helper alone: the test is marked as failed, with the statement
    // as its message, but the calling test carries on with its next line.
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// A trigger that refuses the writes (before insert or update on table) whose
// rows meet the condition, in the engine's own words.
void refuseWrites(const QString &event, const QString &table, const QString &condition)
{
    if (testsOnServer()) {
        // PostgreSQL triggers cannot hold their action inline, so the exception needs a function
        // of its own. Function and trigger have fixed names, and allowWrites drops the trigger but
        // leaves the function, so a test can set up one refusal in its database.
        exec(QStringLiteral("create function test_refuse() returns trigger language plpgsql as $$ "
                            "begin raise exception 'refused'; end $$"));
        // The parentheses around the condition are part of PostgreSQL's syntax. The condition
        // names the incoming row as new, as in new.bh = '002', which both engines understand.
        exec(QStringLiteral("create trigger test_refuse before %1 on %2 for each row when (%3) execute function test_refuse()")
                 .arg(event, table, condition));
    } else {
        exec(QStringLiteral("create trigger test_refuse before %1 on %2 when %3 begin select raise(abort, 'refused'); end")
                 .arg(event, table, condition));
    }
}

void allowWrites(const QString &table)
{
    // PostgreSQL names a trigger together with its table, while SQLite trigger names belong to the
    // whole database, so there the table is not mentioned.
    exec(testsOnServer() ? QStringLiteral("drop trigger test_refuse on ") + table : QStringLiteral("drop trigger test_refuse"));
}

QVariant one(const QString &sql, const QString &connection = Acc)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    // The marker stands for a statement that fails as well as for one that gives no row, so a
    // comparison of texts shows it as the actual value.
    return q.exec(sql) && q.next() ? q.value(0) : QVariant(QStringLiteral("<failed>"));
}

// Gives the first column of the result as text, in the order of the query. A statement that fails
// gives an empty list, just as one without rows does; callers that compare several rows need an
// order by or a view that orders them.
QStringList column(const QString &sql, const QString &connection = Sys)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Adds a piece-work record of sl pieces at price dj, so piece(1, 10, 3500, ...) is worth 35000, or
// 3.50 yuan. The employee is given by his row number zgxh, not by his bh, and the product is the
// P1 that the seed data creates. With valid 0 the record counts as already settled and is left out
// of the sums.
void piece(int zgxh, double sl, int dj, const QString &gzrq, int valid = 1)
{
    exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq, yxbz) values (%1, 'P1', %2, %3, '%4', %5)")
             .arg(zgxh).arg(sl).arg(dj).arg(gzrq).arg(valid));
}

} // namespace

// QtTest calls the private slots in turn, with init before and cleanup after each test and each
// data row, so no test sees the records of another. A slot whose name ends in _data supplies the
// rows for the test of the same name.
class tst_payroll : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The home has to exist before the data module opens, since the connections used by the
        // inserts below come from that step.
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        m_prompt = std::make_unique<ScriptedPrompt>();
        // The order matters: the tests address employees by zgxh, and 1, 2 and 3 are the numbers
        // that the first three rows of zgqk receive. 004 has left and 005 has a null status, so
        // neither may turn up as a candidate; the others take the default status of the table.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                              "insert into chejian(dm, mc) values ('02', '二车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')",
                              "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '02')",
                              "insert into zgqk(bh, xm, cjdm) values ('003', '王五', '01')",
                              "insert into zgqk(bh, xm, cjdm, zt) values ('004', '已走', '01', '离职')",
                              "insert into zgqk(bh, xm, cjdm, zt) values ('005', '无状态', '01', null)"})
            exec(QString::fromUtf8(s));
    }
    void cleanup()
    {
        // Taken down in the reverse order of init.
        m_prompt.reset();
        m_home.reset();
    }

    void selectionSets();
    void computation_data();
    void computation();
    void periodEdges();
    void budgetRun();
    void labels();
    void payoutSettles();
    void payoutSkipsZeroTotals();
    void payoutOnUnwritableDatabase();
    void payoutFailingEmployeeFailsAlone();
    void gzffIsAllOrNothing();
    void settledTogetherAsOneByOne_data();
    void settledTogetherAsOneByOne();
    void recordEnteredDuringRunIsNotPaid();
    void earlierBatchesKeepTheirLabel();
    void reversalRestoresWhatItPaid();
    void reversalRefusals_data();
    void reversalRefusals();
    void reversalKeepsItsEvidence();
    void reversalOfABatchAfterTheMonthlyTable();
    void storeAllowsOnlyTheReversal_data();
    void storeAllowsOnlyTheReversal();

private:
    // Every work record as a line, in order: what a reversal must give back.
    static QString records()
    {
        // The text covers the stamps yxbz and pc as well as the amounts and dates, so two equal
        // snapshots mean that no record was changed, added or lost. Ordering by xh keeps each
        // record in the same place between two snapshots.
        QStringList lines;
        for (const char *sql : {"select xh, zgxh, pmdm, sl, dj, gzrq, lrrq, yxbz, pc from jjgzl order by xh",
                                "select xh, zgxh, gzsj, xsgz, gzrq, lrrq, yxbz, pc from jsgzl order by xh",
                                "select xh, zgxh, je, gzrq, lrrq, yxbz, pc from kkjb order by xh"}) {
            QSqlQuery q(QSqlDatabase::database(Acc, false));
            q.exec(QString::fromUtf8(sql));
            while (q.next()) {
                QStringList f;
                // Null is written as a word because toString gives an empty text for it, and a pc
                // that was emptied instead of set to null would otherwise look the same.
                for (int i = 0; i < q.record().count(); ++i)
                    f << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
                lines << f.join(u'|');
            }
        }
        return lines.join(u'\n');
    }
    // March's records of 张三 and 王五, paid as batch 202403.
    static void addMarch()
    {
        // In yuan: 张三 earns 2 x 123.45 = 246.90 for pieces and 8 h x 10.00 = 80.00 for time, 王五
        // 1.00 for pieces less 0.50, together 327.40 from four records. 李四 has none and is skipped
        // by the pay-out.
        piece(1, 2, 1234500, QStringLiteral("2024-03-05 00:00:00"));
        piece(3, 1, 10000, QStringLiteral("2024-03-06 00:00:00"));
        exec(QStringLiteral("insert into jsgzl(zgxh, gzrq, gzsj, xsgz) values (1, '2024-03-06 00:00:00', 8, 100000)"));
        exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je, bz) values (3, '2024-03-07 00:00:00', -5000, '迟到')"));
    }
    // Selects every candidate and pays March to the fen. Pass false when the March records are
    // already in the table, either to pay records added earlier by addMarch or to pay what was
    // entered after a first batch; the label then moves on to 202403-1 if 202403 is taken.
    PayRun::Payout payMarch(bool add = true)
    {
        if (add)
            addMarch();
        // Empties what an earlier call selected, so the method can be used twice in one test.
        PayRun::startSelection();
        TZg().xzqbzg();
        return PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31)), 2,
                              QStringLiteral("202403"));
    }
    TZg employee(const QString &bh)
    {
        TZg z;
        z.bh = bh;
        // The macro QFAIL contains a plain return and cannot be used in a method with a result.
        // qFail marks the test as failed, and the object is still handed back.
        if (!z.GetZgxx())
            QTest::qFail("the employee was not read", __FILE__, __LINE__);
        return z;
    }
    // Replaced in the middle of a test by settledTogetherAsOneByOne, which needs an untouched
    // database for each of its two runs.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void tst_payroll::selectionSets()
{
    QVERIFY(PayRun::startSelection());
    // Left and null statuses are no candidates.
    QCOMPARE(column("select bh from v_wxzzgb"), QStringList({"001", "002", "003"}));
    // Selecting everybody twice must leave one row for each employee, not two, and must empty the
    // list of candidates.
    TZg z;
    z.xzqbzg();
    z.xzqbzg();
    QCOMPARE(column("select bh from xzzgb order by bh"), QStringList({"001", "002", "003"}));
    QVERIFY(column("select bh from v_wxzzgb").isEmpty());
    // Takes everybody out of the selection again, so all three return to the candidates.
    z.qbx();
    QVERIFY(column("select bh from xzzgb").isEmpty());
    QCOMPARE(column("select bh from v_wxzzgb").size(), 3);
    // Selecting by workshop follows the same rule: 001 and 003 belong to 01, and the repeated call
    // adds nothing.
    z.cjdm = QStringLiteral("01");
    z.xzcj();
    z.xzcj();
    QCOMPARE(column("select bh from xzzgb order by bh"), QStringList({"001", "003"}));
    // No employee belongs to workshop 99, so the selection stays at two and is not cleared either.
    z.cjdm = QStringLiteral("99");
    z.xzcj();
    QCOMPARE(column("select count(*) from xzzgb").first(), QStringLiteral("2"));
    TZg li = employee(QStringLiteral("002"));
    li.xzzg();
    // The run's order: workshop, order of selection, name.
    QList<QString> order;
    for (const PayRun::Selected &s : PayRun::selection())
        order << s.bh;
    QCOMPARE(order, QList<QString>({"001", "003", "002"}));
    // Deselecting puts him back among the candidates, by number.
    exec(QStringLiteral("delete from xzzgb where bh = '001'"), Sys);
    QCOMPARE(column("select bh from v_wxzzgb"), QStringList({"001"}));
    // Starting again drops whatever was still selected, here 003 and 002.
    QVERIFY(PayRun::startSelection());
    QVERIFY(column("select bh from xzzgb").isEmpty());
}

void tst_payroll::computation_data()
{
    // The precision is the number of decimals of a yuan that are kept. The piece wages are 10 x
    // 0.35 + 3 x 1.20 = 7.10 yuan, which gives 7 at precision 0 and 7.1 at 1 and 2.
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("piece");
    QTest::newRow("元") << 0 << 7.0;
    QTest::newRow("角") << 1 << 7.1;
    QTest::newRow("分") << 2 << 7.1;
}

void tst_payroll::computation()
{
    QFETCH(int, precision);
    // This local variable hides the helper of the same name, so the helper is called as ::piece in
    // this test.
    QFETCH(double, piece);
    ::piece(1, 10, 3500, QStringLiteral("2024-03-05 00:00:00"));
    ::piece(1, 3, 12000, QStringLiteral("2024-03-06 00:00:00"));
    ::piece(1, 100, 10000, QStringLiteral("2024-03-06 00:00:00"), 0);   // paid earlier
    // 2.5 h x 1.00 yuan is 2.50, and the deduction below is -2.50: both lie exactly between two
    // whole yuan, so they show which way a half is rounded for either sign.
    exec(QStringLiteral("insert into jsgzl(zgxh, gzrq, gzsj, xsgz) values (1, '2024-03-05 00:00:00', 2.5, 10000)"));
    exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (1, '2024-03-05 00:00:00', -25000)"));
    TZg z = employee(QStringLiteral("001"));
    double j = 0, t = 0, k = 0;
    const PayRun::Period all = PayRun::Period::allValid();
    QVERIFY(z.gzjs(all.from, all.to, precision, j, t, k));
    QCOMPARE(j, piece);
    QCOMPARE(t, precision == 0 ? 3.0 : 2.5);   // 2.5 rounds away from zero
    QCOMPARE(k, precision == 0 ? -3.0 : -2.5);
    // An employee without records: zeros.
    TZg other = employee(QStringLiteral("002"));
    // j, t and k still hold the results of 001, so the zeros prove that gzjs sets them even when
    // there is nothing to sum.
    QVERIFY(other.gzjs(all.from, all.to, precision, j, t, k));
    QVERIFY(j == 0 && t == 0 && k == 0);
}

void tst_payroll::periodEdges()
{
    // The quantities are powers of two at 1.00 yuan, so the sum tells which records were counted.
    // March must give 1 + 2 = 3: its first and last second belong to it, while the first second of
    // April (4) and the last of February (8) do not. Without a limit the sum is 15.
    piece(1, 1, 10000, QStringLiteral("2024-03-01 00:00:00"));
    piece(1, 2, 10000, QStringLiteral("2024-03-31 23:59:59"));
    piece(1, 4, 10000, QStringLiteral("2024-04-01 00:00:00"));
    piece(1, 8, 10000, QStringLiteral("2024-02-29 23:59:59"));
    TZg z = employee(QStringLiteral("001"));
    double j = 0, t = 0, k = 0;
    const PayRun::Period march = PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QVERIFY(z.gzjs(march.from, march.to, 2, j, t, k));
    QCOMPARE(j, 3.0);
    const PayRun::Period all = PayRun::Period::allValid();
    QVERIFY(z.gzjs(all.from, all.to, 2, j, t, k));
    QCOMPARE(j, 15.0);
}

void tst_payroll::budgetRun()
{
    // 10 x 0.35 = 3.50 yuan for 001, while 003 has nothing but a deduction of 5.00 and ends below
    // zero. The budget lists him with his negative total and 002 with zeros, whereas a pay-out
    // skips a total of zero.
    piece(1, 10, 3500, QStringLiteral("2024-03-05 00:00:00"));
    exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (3, '2024-03-05 00:00:00', -50000)"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    const QString before = joinedRows(QStringLiteral("select yxbz from jjgzl order by xh"));
    QCOMPARE(before, QStringLiteral("1"));
    QString error;
    QVERIFY(succeeded(PayRun::budget(PayRun::selection(), PayRun::Period::allValid(), 2), &error));
    QCOMPARE(column("select bh || ':' || 计件工资 || ':' || 扣款加班 || ':' || 合计 from v_gzb"),
             QStringList({"001:35000:0:35000", "002:0:0:0", "003:0:-50000:-50000"}));
    // A budget is a calculation only: the records stay valid and no pay-out row appears, so it can
    // be repeated as often as wanted.
    QCOMPARE(joinedRows(QStringLiteral("select yxbz from jjgzl order by xh")), before);
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);
    // A second run leaves only its own result.
    exec(QStringLiteral("delete from xzzgb where bh <> '002'"), Sys);
    QVERIFY(succeeded(PayRun::budget(PayRun::selection(), PayRun::Period::allValid(), 0), &error));
    QCOMPARE(column("select bh from gzb"), QStringList({"002"}));
    // One employee is left in the selection, so the progress of the second run ends at 1.
    QCOMPARE(m_prompt->progressValues.last(), 1);
}

void tst_payroll::labels()
{
    // A month's first batch carries the month itself; later ones take the next number, -1 and then
    // -2. Labels already used are found among the pay-out rows, so inserting bare rows is enough
    // here, and 200806 is not affected by those of 200805.
    QCOMPARE(PayRun::nextLabel(QStringLiteral("200805")), QStringLiteral("200805"));
    exec(QStringLiteral("insert into sfgzb(bh, pc, ny) values ('x', '200805', '200805')"));
    QCOMPARE(PayRun::nextLabel(QStringLiteral("200805")), QStringLiteral("200805-1"));
    exec(QStringLiteral("insert into sfgzb(bh, pc, ny) values ('x', '200805-1', '200805')"));
    QCOMPARE(PayRun::nextLabel(QStringLiteral("200805")), QStringLiteral("200805-2"));
    QCOMPARE(PayRun::nextLabel(QStringLiteral("200806")), QStringLiteral("200806"));
}

void tst_payroll::payoutSettles()
{
    piece(1, 1, 1234500, QStringLiteral("2024-03-05 00:00:00"));   // 123.45 yuan
    piece(1, 1, 10000, QStringLiteral("2024-04-05 00:00:00"));
    exec(QStringLiteral("insert into jsgzl(zgxh, gzrq, gzsj, xsgz) values (1, '2024-03-06 00:00:00', 8, 100000)"));
    exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (1, '2024-03-07 00:00:00', -100000)"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    // At precision 0 the piece wages of 123.45 are paid as 123, stored as 1230000. The sums are
    // rounded, not the records, which keep their own quantity and price. 002 and 003 have no
    // records and account for the two skipped.
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31)),
                                            0, QStringLiteral("202403"));
    QCOMPARE(p.label, QStringLiteral("202403"));
    QVERIFY(p.errors.isEmpty());
    QCOMPARE(p.paid, 1);
    QCOMPARE(p.skipped, 2);
    QCOMPARE(one("select bh || '|' || xm || '|' || cjdm || '|' || jjgz || '|' || jsgz || '|' || kkjb || '|' || pc || '|' || ny from sfgzb").toString(),
             QStringLiteral("001|张三|01|1230000|800000|-100000|202403|202403"));
    // The March record is stamped with the batch and loses its validity in the same run that wrote
    // the pay-out row; these two marks are what keeps it out of the next run.
    QCOMPARE(one("select count(*) from jjgzl where yxbz = false and pc = '202403'").toInt(), 1);
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true and pc is null").toInt(), 1);   // April stays
    QCOMPARE(one("select pc from jsgzl").toString(), QStringLiteral("202403"));
    QCOMPARE(one("select pc from kkjb").toString(), QStringLiteral("202403"));
    // Nobody is paid twice: a second run finds nothing left in March.
    const PayRun::Payout again = PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31)),
                                                0, QStringLiteral("202403"));
    // The run gets a label of its own although it pays nobody, because 202403 already has a
    // pay-out row.
    QCOMPARE(again.label, QStringLiteral("202403-1"));
    QCOMPARE(again.paid, 0);
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 1);
}

void tst_payroll::payoutSkipsZeroTotals()
{
    // 100.00 yuan for pieces and a deduction of the same size cancel out. No row is written and
    // neither record is stamped, so both remain valid for a later run.
    piece(1, 1, 1000000, QStringLiteral("2024-03-05 00:00:00"));
    exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (1, '2024-03-05 00:00:00', -1000000)"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 0, "202403");
    QCOMPARE(p.paid, 0);
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);
    QCOMPARE(one("select yxbz from jjgzl").toInt(), 1);
    QCOMPARE(one("select yxbz from kkjb").toInt(), 1);
}

// A database that cannot be written: one line for the run, nobody paid.
void tst_payroll::payoutOnUnwritableDatabase()
{
    // Each of the three has 10 x 1.00 yuan to be paid, so a run that got past the obstacle would
    // leave rows and stamps behind.
    for (int e : {1, 2, 3})
        piece(e, 10, 10000, QStringLiteral("2024-03-05 00:00:00"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    // A database that takes no writes: the file made read-only, the server's session read-only.
    QSqlQuery q(QSqlDatabase::database(Acc, false));
    QVERIFY(q.exec(testsOnServer() ? QStringLiteral("set default_transaction_read_only = on") : QStringLiteral("pragma query_only = 1")));
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, "202403");
    // Switched back before the checks, because the setting belongs to the connection that the rest
    // of the test goes on using.
    QVERIFY(q.exec(testsOnServer() ? QStringLiteral("set default_transaction_read_only = off") : QStringLiteral("pragma query_only = 0")));
    QVERIFY(p.errors.isEmpty());
    QVERIFY2(!p.fatal.isEmpty(), "the run reports its failure");
    // The operator must get the program's own message, not SQLite's text about a readonly
    // database.
    QVERIFY(!p.fatal.contains(QLatin1String("readonly")));
    QVERIFY(!p.batchExists());
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true").toInt(), 3);
}

void tst_payroll::payoutFailingEmployeeFailsAlone()
{
    for (int e : {1, 2, 3})
        piece(e, 10, 10000, QStringLiteral("2024-03-05 00:00:00"));
    // The database refuses the pay-out row of employee 002.
    refuseWrites(QStringLiteral("insert"), QStringLiteral("sfgzb"), QStringLiteral("new.bh = '002'"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, "202403");
    // An obstacle that concerns one employee belongs in errors; fatal is for a failure of the
    // whole run, as in payoutOnUnwritableDatabase.
    QVERIFY2(p.fatal.isEmpty(), qPrintable(p.fatal));
    QCOMPARE(p.errors.size(), 1);
    QVERIFY(p.errors.first().startsWith(QStringLiteral("编号:002姓名:李四工资发放失败!错误信息：")));
    QCOMPARE(p.paid, 2);
    QCOMPARE(column("select bh from sfgzb order by bh", Acc), QStringList({"001", "003"}));
    // Valid and without a label: the record of 002 was not stamped, so he can be paid later once
    // the cause is gone.
    QCOMPARE(one("select yxbz || coalesce(pc, '-') from jjgzl where zgxh = 2").toString(), QStringLiteral("1-"));
    QCOMPARE(one("select count(*) from jjgzl where yxbz = false").toInt(), 2);
    const QString path = PayRun::writeErrorFile(p.errors);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds one line for each error, ended by a newline, in UTF-8.
    QCOMPARE(QString::fromUtf8(f.readAll()), p.errors.first() + u'\n');
    QCOMPARE(path, m_home->file(QStringLiteral("tmp.txt")));
}

// The set-based settlement and the employee-by-employee one give the same
// pay-out rows and stamps on the same data, at every precision.
void tst_payroll::settledTogetherAsOneByOne_data()
{
    QTest::addColumn<int>("precision");
    QTest::newRow("yuan") << 0;
    QTest::newRow("jiao") << 1;
    QTest::newRow("fen") << 2;
}

void tst_payroll::settledTogetherAsOneByOne()
{
    QFETCH(int, precision);
    // Builds the same data in a new database, pays March in one of the two ways, and returns the
    // counts, the pay-out rows and the stamps of all three record tables as lines that can be
    // compared. Since both databases are filled in the same order, the numbers xh match as well.
    auto runOnce = [this, precision](bool oneByOne) {
        // The old home goes first. The assignment below would otherwise build the new one while
        // the old one, with its open connections, still existed.
        m_home.reset();
        m_home = std::make_unique<TestHome>();
        m_home->openDataModule();
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间'), ('02', '二车间')",
                              "insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01'), ('002', '李四', '02'), ('003', '王五', '01')"})
            exec(QString::fromUtf8(s));
        // Fractional quantities and prices that round at half a unit.
        piece(1, 2.5, 12345, QStringLiteral("2024-03-05 00:00:00"));
        // The last second of March, inside the period. With the record above, 001 has 2.5 x 12345
        // + 0.75 x 3333 = 33362.25 before rounding, or 3.34 yuan to the fen.
        piece(1, 0.75, 3333, QStringLiteral("2024-03-31 23:59:59"));
        // 1.50 yuan lies halfway between two whole yuan, so it matters at precision 0.
        piece(2, 1, 15000, QStringLiteral("2024-03-10 00:00:00"));
        piece(2, 1, 15000, QStringLiteral("2024-04-01 00:00:00"));   // outside the period
        exec(QStringLiteral("insert into jsgzl(zgxh, gzrq, gzsj, xsgz) values (3, '2024-03-06 00:00:00', 7.5, 123456)"));
        // -0.505 yuan, and -50.005 below, lie halfway between two fen, so a difference in rounding
        // between the two ways would show at precision 2.
        exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (2, '2024-03-07 00:00:00', -5050)"));
        exec(QStringLiteral("insert into kkjb(zgxh, gzrq, je) values (3, '2024-03-08 00:00:00', -500050)"));
        PayRun::startSelection();
        TZg().xzqbzg();
        // The switch is shared by the whole program, so it is set back straight after the pay-out;
        // left on, it would decide the way of paying for later tests too.
        PayRun::payoutOneByOneOnly = oneByOne;
        const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31)),
                                                precision, QStringLiteral("202403"));
        PayRun::payoutOneByOneOnly = false;
        QStringList out{QStringLiteral("paid %1 skipped %2 errors %3").arg(p.paid).arg(p.skipped).arg(p.errors.size())};
        out << column("select bh || '|' || xm || '|' || coalesce(cjdm, '') || '|' || jjgz || '|' || jsgz || '|' || kkjb || '|' || pc "
                      "from sfgzb order by bh", Acc);
        for (const char *t : {"jjgzl", "jsgzl", "kkjb"})
            out << column(QStringLiteral("select xh || ':' || yxbz || ':' || coalesce(pc, '-') from %1 order by xh").arg(QLatin1String(t)), Acc);
        return out;
    };
    const QStringList together = runOnce(false);
    const QStringList oneByOne = runOnce(true);
    QCOMPARE(together, oneByOne);
    // Two runs that both paid nobody would be equal as well, so the expected counts are checked on
    // their own.
    QCOMPARE(together.first(), QStringLiteral("paid 3 skipped 0 errors 0"));
}

// The run holds the write lock from its sums to its stamps: a record another
// program enters meanwhile waits (or fails) and is neither summed nor stamped.
void tst_payroll::recordEnteredDuringRunIsNotPaid()
{
    piece(1, 10, 10000, QStringLiteral("2024-03-05 00:00:00"));
    // Signed in, as the program is when it pays out: others see who it is.
    QCOMPARE(LoginRules::check(QStringLiteral("系统管理员"), QString()), LoginRules::Result::Ok);
    QString error;
    // The second connection has to reach the same data as the run: the same account set on a
    // server, or the same file in the home of this test.
    Config::DbServer server;
    if (Config::usesServer(&server))
        QVERIFY2(succeeded(ServerDb::open(QStringLiteral("other"), server, Config::readValue(QStringLiteral("Account"), QStringLiteral("File"))), &error),
                 qPrintable(error));
    else
        QVERIFY2(succeeded(Engine::openFile(QStringLiteral("other"), m_home->file(QStringLiteral("jjgz.mdb")), Config::databasePassword()), &error),
                 qPrintable(error));
    QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"), false);
    // The run cannot go on until the hook returns, so a writer waiting for it inside the hook
    // would never get its turn. A limit of 200 ms makes the attempt fail quickly.
    QSqlQuery(other).exec(testsOnServer() ? QStringLiteral("set lock_timeout = '200ms'") : QStringLiteral("pragma busy_timeout = 200"));
    // Both start as true so that the test fails if the hook is never called.
    bool insertedDuringRun = true;
    bool correctedDuringRun = true;
    QString told;
    PayRun::payoutTestHook = [&] {
        QSqlQuery q(other);
        insertedDuringRun = q.exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 99, 10000, '2024-03-06 00:00:00')"));
        // Read before q is used again, since the next exec replaces the error it holds.
        told = DbFailure::of(q).message();
        // A correction of a record the run pays waits as well: the run never
        // meets a change made after its sums.
        correctedDuringRun = q.exec(QStringLiteral("update jjgzl set sl = 11 where gzrq = '2024-03-05 00:00:00'"));
    };
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, QStringLiteral("202403"));
    // The hook refers to local variables of this test and would outlive them, so it is removed
    // before any other pay-out can run.
    PayRun::payoutTestHook = nullptr;
    // The file's write lock, and on a server the account set's turn of
    // writers, keep the record out until the run ends: it waits, and is told
    // who holds the turn when it waits too long.
    QVERIFY(!insertedDuringRun);
    QVERIFY(!correctedDuringRun);
    QCOMPARE(told, testsOnServer() ? QStringLiteral("其他操作员(系统管理员)正在发放工资或者进行其他批量操作，请稍后再试!")
                                   : QStringLiteral("数据库正被其他用户使用，请稍后再试!"));
    QCOMPARE(p.paid, 1);
    // 10 x 1.00 yuan: neither the 99 pieces nor the correction to 11 has reached the sum.
    QCOMPARE(one("select jjgz from sfgzb").toLongLong(), 100000LL);
    // Entered after the run, the record waits for the next pay-out.
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 99, 10000, '2024-03-06 00:00:00')")));
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true").toInt(), 1);
    Engine::closeConnection(QStringLiteral("other"));
}

void tst_payroll::gzffIsAllOrNothing()
{
    piece(2, 10, 10000, QStringLiteral("2024-03-05 00:00:00"));
    // The condition is true for every row, so the pay-out row can be inserted but no piece record
    // can be stamped.
    refuseWrites(QStringLiteral("update"), QStringLiteral("jjgzl"), QStringLiteral("true"));
    TZg z = employee(QStringLiteral("002"));
    QString m;
    const PayRun::Period all = PayRun::Period::allValid();
    z.Gzff(10, 0, 0, "202403", "202403", all.from, all.to, m);
    QVERIFY(m.startsWith(QStringLiteral("编号:002姓名:李四工资发放失败!错误信息：")));
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 0);   // the row went with the failed stamp
    allowWrites(QStringLiteral("jjgzl"));
    // The same call works once the stamp is possible, which also shows that the failed attempt
    // left nothing in the way.
    z.Gzff(10, 0, 0, "202403", "202403", all.from, all.to, m);
    // m still held the text of the failure, so Gzff must clear it on success.
    QVERIFY(m.isEmpty());
    QCOMPARE(one("select count(*) from sfgzb").toInt(), 1);
    QCOMPARE(one("select pc from jjgzl").toString(), QStringLiteral("202403"));
}

void tst_payroll::earlierBatchesKeepTheirLabel()
{
    piece(1, 1, 10000, QStringLiteral("2024-03-05 00:00:00"));
    QVERIFY(PayRun::startSelection());
    TZg().xzqbzg();
    PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 0, "202403");
    // Entered after the first batch. The second run pays these 2.00 yuan alone, giving 20000 and
    // not 30000, and leaves the stamp of the first record as it is.
    piece(1, 2, 10000, QStringLiteral("2024-03-06 00:00:00"));
    const PayRun::Payout p = PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 0,
                                            "202403");
    QCOMPARE(p.label, QStringLiteral("202403-1"));
    QCOMPARE(column("select pc from jjgzl order by gzrq", Acc), QStringList({"202403", "202403-1"}));
    QCOMPARE(column("select jjgz from sfgzb order by pc", Acc), QStringList({"10000", "20000"}));
}

// Runs without a graphical interface. The moc file is included here because the class with
// Q_OBJECT is declared in this source file and not in a header; member functions may still be
// defined after it.
QTEST_GUILESS_MAIN(tst_payroll)
#include "tst_payroll.moc"

// A reversal gives back exactly the records its batch paid, removes the
// batch's pay-out rows, keeps the other batches, and leaves an audit row.
void tst_payroll::reversalRestoresWhatItPaid()
{
    piece(1, 1, 99000, QStringLiteral("2024-04-02 00:00:00"));   // April, paid later in a batch of its own
    addMarch();
    // Taken before either batch is paid, so the April record appears in it as unpaid too.
    const QString unpaid = records();
    const PayRun::Payout march = payMarch(false);
    QCOMPARE(march.paid, 2);
    // Uses the selection that payMarch made; a pay-out leaves it in place.
    const PayRun::Payout april = PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 4, 1), QDate(2024, 4, 30)), 2,
                                                QStringLiteral("202404"));
    QCOMPARE(april.paid, 1);
    const QString aprilRows = column("select bh || '|' || jjgz || '|' || pc from sfgzb where pc = '202404'", Acc).join(u';');

    PayReversal::Batch b;
    QString message;
    QVERIFY(succeeded(PayReversal::inspect(QStringLiteral("202403"), &b), &message));
    QCOMPARE(b.employees, 2);
    QCOMPARE(b.records, 4);
    QCOMPARE(b.total().toString(), QStringLiteral("327.40"));   // 2 x 123.45 + 1.00 + 8 h x 10.00 - 0.50
    QCOMPARE(b.total(), Money::fromDb(one("select sum(jjgz + jsgz + kkjb) from sfgzb where pc = '202403'")));

    // The blanks around the reason are deliberate: the audit row checked further down holds it
    // trimmed.
    const PayReversal::Outcome r = PayReversal::reverse(QStringLiteral("202403"), QStringLiteral("  发错了月份 "), QStringLiteral("系统管理员"));
    QVERIFY2(r.done, qPrintable(r.message));
    QCOMPARE(r.message, PayReversal::DoneText);
    // The March records are as before the pay-out; April's stay paid.
    const QString expected = unpaid;
    const QString now = records();
    QCOMPARE(one("select count(*) from jjgzl where pc = '202404' and yxbz = false").toInt(), 1);
    QCOMPARE(one("select count(*) from jjgzl where yxbz = true and pc is null").toInt(), 2);
    QCOMPARE(one("select count(*) from jsgzl where yxbz = true and pc is null").toInt(), 1);
    QCOMPARE(one("select count(*) from kkjb where yxbz = true and pc is null").toInt(), 1);
    QStringList nowLines = now.split(u'\n');
    QStringList wantLines = expected.split(u'\n');
    QCOMPARE(nowLines.size(), wantLines.size());
    // The lines of the April record are passed over, because it was unpaid in the first snapshot
    // and has rightly been paid since. Every other line must be equal, stamps included.
    for (int i = 0; i < nowLines.size(); ++i)
        if (!nowLines[i].endsWith(QLatin1String("|0|202404")))
            QCOMPARE(nowLines[i], wantLines[i]);
    QCOMPARE(one("select count(*) from sfgzb where pc = '202403'").toInt(), 0);
    QCOMPARE(column("select bh || '|' || jjgz || '|' || pc from sfgzb where pc = '202404'", Acc).join(u';'), aprilRows);
    // The audit row keeps the employees (2), the records (4) and the three sums as they were paid:
    // 2 x 1234500 + 10000 = 2479000 for pieces, 800000 for time and -5000 for deductions. The time
    // of the reversal differs from run to run, so it is only checked for being there.
    QCOMPARE(column("select pc || '|' || ny || '|' || czr || '|' || rs || '|' || jls || '|' || jjgz || '|' || jsgz || '|' || kkjb || '|' || yy "
                    "|| '|' || case when cxsj is not null then 1 else 0 end from ffcxjl", Acc),
             QStringList{QStringLiteral("202403|202403|系统管理员|2|4|2479000|800000|-5000|发错了月份|1")});
    // Paid again, the same records give the same sums.
    const PayRun::Payout again = PayRun::payout(PayRun::selection(), PayRun::Period::days(QDate(2024, 3, 1), QDate(2024, 3, 31)), 2,
                                                QStringLiteral("202403"));
    QCOMPARE(again.paid, 2);
    QCOMPARE(again.label, QStringLiteral("202403-1"));   // the reversed batch's label is not given again
    QCOMPARE(Money::fromDb(one(QStringLiteral("select sum(jjgz + jsgz + kkjb) from sfgzb where pc = '%1'").arg(again.label))), b.total());
}

void tst_payroll::reversalRefusals_data()
{
    // Setup names what is done after the pay-out and before the reversal is tried; an empty one
    // leaves the batch open to reversal, so that the label or the reason must cause the refusal. A
    // reason made of blanks counts as none.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("no reason") << QString() << "202403" << "  " << PayReversal::NoReasonText;
    QTest::newRow("no such batch") << QString() << "209901" << "错" << PayReversal::NoBatchText;
    QTest::newRow("monthly table with the piece wages") << "monthly" << "202403" << "错" << PayReversal::inMonthlyText(QStringLiteral("202403"));
    QTest::newRow("records archived") << "archived" << "202403" << "错" << PayReversal::ArchivedText;
}

// A refused reversal changes nothing and says why.
void tst_payroll::reversalRefusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, label);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QCOMPARE(payMarch().paid, 2);
    if (setup == QLatin1String("monthly"))
        QVERIFY(MonthlyTable::make(QStringLiteral("202403"), true));
    // A single archived time record with the label of the batch is enough to block it, though the
    // batch's own records are all still in their tables.
    if (setup == QLatin1String("archived"))
        exec(QStringLiteral("insert into old_jsgzl(xh, zgxh, gzsj, xsgz, yxbz, pc) values (99, 1, 1, 10000, 0, '202403')"));
    const QString before = records() + column("select bh || jjgz || pc from sfgzb", Acc).join(u';');
    const PayReversal::Outcome r = PayReversal::reverse(label, reason, QStringLiteral("系统管理员"));
    QVERIFY(!r.done);
    QCOMPARE(r.message, message);
    QCOMPARE(records() + column("select bh || jjgz || pc from sfgzb", Acc).join(u';'), before);
    // An attempt that was refused must not leave an audit row either.
    QCOMPARE(one("select count(*) from ffcxjl").toInt(), 0);
    // A monthly table made without the piece wages does not hold the batch.
    if (setup == QLatin1String("monthly")) {
        // The same label and reason go through now, so it was the piece wages in the table that
        // caused the refusal and not the mere existence of a table for that month.
        QVERIFY(MonthlyTable::clear(QStringLiteral("202403")));
        QVERIFY(MonthlyTable::make(QStringLiteral("202403"), false));
        QVERIFY(PayReversal::reverse(label, reason, QStringLiteral("系统管理员")).done);
    }
}

// The pay-out rows a reversal takes away are kept beside its audit row, can
// be printed as slips of the reversal, and cannot be changed.
void tst_payroll::reversalKeepsItsEvidence()
{
    QCOMPARE(payMarch().paid, 2);
    // Read before the reversal, which removes these rows from sfgzb; the copies in cxsfgzb must
    // match them amount by amount.
    const QStringList paid = column("select bh || '|' || jjgz || '|' || jsgz || '|' || kkjb from sfgzb where pc = '202403' order by bh", Acc);
    QCOMPARE(paid.size(), 2);
    QVERIFY(PayReversal::reverse(QStringLiteral("202403"), QStringLiteral("发错了"), QStringLiteral("系统管理员")).done);
    QCOMPARE(column("select r.bh || '|' || r.jjgz || '|' || r.jsgz || '|' || r.kkjb from cxsfgzb r join ffcxjl f on f.xh = r.cxxh "
                    "where f.pc = '202403' order by r.bh", Acc),
             paid);
    PaySheets::Sheet sheet;
    QString message;
    QVERIFY2(succeeded(PaySheets::ofReversal(QStringLiteral("202403"), &sheet), &message), qPrintable(message));
    QCOMPARE(sheet.rows.size(), 2);
    QVERIFY(sheet.period.startsWith(QStringLiteral("批次202403(已于")));
    // 张三: 2 x 123.45 + 8 h x 10.00; 王五: 1.00 - 0.50.
    QCOMPARE(sheet.rows[0].net.toString(), QStringLiteral("326.90"));
    QCOMPARE(sheet.total().toString(), QStringLiteral("327.40"));
    // A label that was never reversed has no slips, and asking for them is an error rather than an
    // empty sheet.
    QVERIFY(!succeeded(PaySheets::ofReversal(QStringLiteral("209901"), &sheet), &message));
    // The evidence is written by a reversal only and never changed or deleted.
    for (const char *sql : {"update cxsfgzb set jjgz = 0", "delete from cxsfgzb",
                            "insert into cxsfgzb(cxxh, bh, jjgz, pc) select xh, '009', 1, pc from ffcxjl"}) {
        // Run directly, not through the helper exec, which expects success. The kind of the
        // failure is checked too, so a mistake in the SQL cannot pass for a refusal.
        SqlStatement q(Acc);
        q.setSql(QString::fromUtf8(sql));
        const DbResult changed = q.exec();
        QVERIFY2(!changed, sql);
        QCOMPARE(changed.kind(), DbFailure::Kind::PaidRecord);
    }
    QCOMPARE(one("select count(*) from cxsfgzb").toInt(), 2);
}

// A monthly table holds the batches it was made from; a batch paid later in
// the same month is not in it and can be reversed, the table's own cannot.
void tst_payroll::reversalOfABatchAfterTheMonthlyTable()
{
    QCOMPARE(payMarch().paid, 2);
    QVERIFY(MonthlyTable::make(QStringLiteral("202403"), true));
    QCOMPARE(MonthlyTable::batches(QStringLiteral("202403")).value(), QStringList{QStringLiteral("202403")});
    // 5.00 yuan for 002, entered after the monthly table was made. The batch that pays it belongs
    // to March but is not among those the table lists.
    piece(2, 1, 50000, QStringLiteral("2024-03-20 00:00:00"));
    const PayRun::Payout later = payMarch(false);
    QCOMPARE(later.label, QStringLiteral("202403-1"));
    const PayReversal::Outcome r = PayReversal::reverse(later.label, QStringLiteral("补发错了"), QStringLiteral("系统管理员"));
    QVERIFY2(r.done, qPrintable(r.message));
    const PayReversal::Outcome refused = PayReversal::reverse(QStringLiteral("202403"), QStringLiteral("错"), QStringLiteral("系统管理员"));
    QVERIFY(!refused.done);
    QCOMPARE(refused.message, PayReversal::inMonthlyText(QStringLiteral("202403")));
    // A remake with the piece-class wages takes the batches of that moment.
    QVERIFY(MonthlyTable::remake(QStringLiteral("202403"), true));
    // 202403-1 is missing because it was reversed in the meantime; 202403 is the batch that still
    // has pay-out rows at the time of the remake.
    QCOMPARE(MonthlyTable::batches(QStringLiteral("202403")).value(), QStringList{QStringLiteral("202403")});
    QVERIFY(MonthlyTable::remake(QStringLiteral("202403"), false));
    // Without the piece wages the table depends on no batch, which frees 202403 for the reversal
    // below.
    QVERIFY(MonthlyTable::batches(QStringLiteral("202403")).value().isEmpty());
    QVERIFY(PayReversal::reverse(QStringLiteral("202403"), QStringLiteral("错"), QStringLiteral("系统管理员")).done);
}

void tst_payroll::storeAllowsOnlyTheReversal_data()
{
    // Scope tells whether the statement runs inside a reversal. Without it even a correct un-pay
    // is refused; with it the statement is refused for doing something a reversal does not, such
    // as changing a quantity or an amount, or leaving the label on the record.
    QTest::addColumn<bool>("scope");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const QString paid = QStringLiteral("该记录已经参与了工资计算，不能修改或删除!");
    QTest::newRow("un-pay without the reversal") << false << "update jjgzl set yxbz = 1, pc = null where pc = '202403'" << paid;
    QTest::newRow("time un-pay without the reversal") << false << "update jsgzl set yxbz = 1, pc = null" << paid;
    QTest::newRow("deduction un-pay without the reversal") << false << "update kkjb set yxbz = 1, pc = null" << paid;
    QTest::newRow("pay-out rows without the reversal") << false << "delete from sfgzb" << paid;
    QTest::newRow("un-pay changing the quantity") << true << "update jjgzl set yxbz = 1, pc = null, sl = 1 where pc = '202403'" << paid;
    QTest::newRow("un-pay keeping the label") << true << "update jjgzl set yxbz = 1 where pc = '202403'" << paid;
    QTest::newRow("deduction un-pay changing the amount") << true << "update kkjb set yxbz = 1, pc = null, je = 0" << paid;
    QTest::newRow("pay-out rows of a month in a monthly table") << true << "delete from sfgzb"
                                                                << QStringLiteral("该批次所在年月的月工资表已经包含了计件类工资，不能撤销!请先删除该月的月工资表，撤销后再重新制作。");
}

// Whatever program writes: paid records become unpaid and pay-out rows go
// only inside a reversal, and only as a reversal changes them.
void tst_payroll::storeAllowsOnlyTheReversal()
{
    QFETCH(bool, scope);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QCOMPARE(payMarch().paid, 2);
    // The same delete occurs in two data rows. Only the one inside a reversal gets a monthly
    // table, as it expects the message about that table and not the general one.
    if (sql == QLatin1String("delete from sfgzb") && scope)
        QVERIFY(MonthlyTable::make(QStringLiteral("202403"), true));
    const QString before = records() + column("select bh || jjgz || pc from sfgzb", Acc).join(u';');
    // The reversal lasts as long as this object, that is, to the end of the test, so the statement
    // below runs inside it. It is optional because half of the cases must run without one.
    std::optional<Engine::PaidBatchReversal> reversal;
    if (scope)
        reversal.emplace(Acc);
    SqlStatement q(Acc);
    q.setSql(sql);
    const DbResult changed = q.exec();
    QVERIFY2(!changed, "the statement was not refused");
    QCOMPARE(changed.message(), message);
    // Refusal alone is not enough: records and pay-out rows must be the same as before the
    // statement.
    QCOMPARE(records() + column("select bh || jjgz || pc from sfgzb", Acc).join(u';'), before);
}
