/*
 * Drives the payroll command-line program as real child processes and checks exit codes, standard
 * output, standard error and the SQLite files left behind. Most runs go through ctl(), which hands
 * the password over in the environment and returns a Run, while the test process reads and edits
 * the same database through its own connection, "acc". Qt runs the slots in the order the class
 * declares them, and many share the home made in initTestCase, so a record left unpaid by one slot
 * changes what a later one counts. Slots that restore, doctor or interrupt things build a separate
 * home with makedb. The exit codes they expect are 0 for done, 1 for refused or failed work, 2 for
 * bad arguments or selection, 3 for a refused operator and 4 for a missing pay-out.
 */
#include "TestSupport.h"
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/Engine.h"
#include "datastore/PasswordHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What one finished process left: its exit code and both output streams decoded as UTF-8. The
// streams are kept apart because the tests hold the program to results on standard output and
// messages on standard error.
struct Run
{
    // Stays -1 in a Run that was never filled, such as firstRun in restoreBesideOtherRuns after
    // the first process was killed; the tests expect no process to exit with it.
    int code = -1;
    QString out;
    QString err;
};

// Runs the program once and blocks until it ends or the ceiling passes. The difference between a
// null and an empty password matters here: QString() removes the variable, so the program sees no
// password at all, while QString("") sets it to an empty one, which is how operators with an empty
// password log in.
Run ctl(const QStringList &args, const QString &password = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are settled for each run, so that a value exported in the shell that started
    // the tests cannot reach the child and change a result.
    env.remove(QStringLiteral("JJGZ_DB_PASSWORD"));
    if (password.isNull())
        env.remove(QStringLiteral("JJGZ_PASSWORD"));
    else
        env.insert(QStringLiteral("JJGZ_PASSWORD"), password);
    p.setProcessEnvironment(env);
    // JJGZCTL has to be a macro that expands to a string literal, since QStringLiteral accepts
    // nothing else. The arguments go over as a list without a shell, so blanks, commas and empty
    // strings arrive unchanged.
    p.start(QStringLiteral(JJGZCTL), args);
    p.waitForFinished(WaitCeilingMs);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// The slots up to csvCells, and later those that use m_home, work on one database and build on
// each other's rows; new fixtures there must be paid, deleted or dated out of the way before the
// next slot counts. backupRestoreArchive, monthlyTable, ticketsCommand,
// doctoredGuardIsRefusedAndRepaired, restoreBesideOtherRuns and leftoversOfInterruptedRunsGo each
// make a home of their own. A slot with a _data partner runs once for each row of it.
class tst_ctl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // The connection is closed here, before the destructor of m_dir deletes the folder that holds
    // the database file.
    void cleanupTestCase() { Engine::closeConnection(QStringLiteral("acc")); }

    void badArguments_data();
    void badArguments();
    void refusedOperators();
    void budgetPrintsAndChangesNothing();
    void emptySelectionsPayNothing_data();
    void emptySelectionsPayNothing();
    void concurrentRunsKeepTheirSelections();
    void payoutSettles();
    void lockedDatabase();
    void csvCells();
    void backupRestoreArchive();
    void monthlyTable();
    void ticketsCommand();
    void batchCommands();
    void outputsNeverReplaceTheProgramsFiles_data();
    void outputsNeverReplaceTheProgramsFiles();
    void bankFilesAreSentOnce();
    void targetsAndArgumentsRefused_data();
    void targetsAndArgumentsRefused();
    void doctoredGuardIsRefusedAndRepaired();
    void restoreBesideOtherRuns_data();
    void restoreBesideOtherRuns();
    void leftoversOfInterruptedRunsGo();
    void specialDeductionsImport();
    void taxWithheldByTheCumulativeMethod();

private:
    // The false keeps Qt from opening the connection as a side effect of asking for it, so the
    // connection stays as Engine::openFile set it up.
    QSqlDatabase acc() { return QSqlDatabase::database(QStringLiteral("acc"), false); }
    // Returns the first column of the first row as an integer, so it also reads a single flag such
    // as yxbz. A failed statement or an empty result gives -1, which no count can equal, so a
    // misspelt query fails the comparison instead of passing as 0.
    int count(const QString &sql)
    {
        QSqlQuery q(acc());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    // Holds the shared home and, beside it, the PDF, CSV and XLS files the tests write.
    // QTemporaryDir removes the whole tree when the test object goes.
    QTemporaryDir m_dir;
    QString m_home;
};

// Builds the shared home with the program's own makedb, opens it from the test process and fills
// in the fixtures. A failed check here makes Qt Test skip the other slots, since none could work
// without the database.
void tst_ctl::initTestCase()
{
    m_home = m_dir.filePath(QStringLiteral("home"));
    QCOMPARE(ctl({QStringLiteral("makedb"), m_home}).code, 0);
    // The Engine and Config calls below run inside the test process, which needs the program
    // folder set just as the command does. It is set before the first openFile and ends in a
    // slash.
    Globals().programFolder = m_home + u'/';
    QString error;
    QVERIFY2(succeeded(Engine::openFile(QStringLiteral("acc"), m_home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error),
             qPrintable(error));
    QSqlQuery q(acc());
    // Amounts are whole numbers of 1/10000 yuan: 10 pieces at 3500 make 35000, or 3.50 yuan, and 3
    // at 12000 make 3.60. The work and deduction rows name the employee by zgxh, a running number
    // given in insertion order, so 001 is 1 and 002 is 2; the order of the zgqk rows therefore
    // matters. Employee 003 is marked as having left and must not be selectable.
    for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间')",
                          "insert into chejian(dm, mc) values ('02', '二车间')",
                          "insert into pinming(dm, mc) values ('P1', '衬衫')",
                          "insert into zgqk(bh, xm, cjdm) values ('001', '张,三', '01')",
                          "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '02')",
                          "insert into zgqk(bh, xm, cjdm, zt) values ('003', '已走', '01', '离职')",
                          "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 10, 3500, '2024-03-05 00:00:00')",
                          "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 3, 12000, '2024-04-05 00:00:00')",
                          "insert into kkjb(zgxh, je, gzrq) values (2, -25000, '2024-03-05 00:00:00')",
                          "insert into czy(bm, xm, bumen) values (2, '查询员', 1)"})
        QVERIFY2(q.exec(QString::fromUtf8(s)), s);
    // From here on a run by the administrator on the shared home needs the password "secret". The
    // homes that other slots make for themselves keep the empty password that makedb gives.
    q.prepare(QStringLiteral("update czy set kl = ? where bm = 1"));
    q.addBindValue(PasswordHash::make(QStringLiteral("secret")));
    QVERIFY(q.exec());
}

// Each row is one faulty command line, without the home and operator that the test puts in front.
// Some are wrong in form, others only against the fixtures: workshop 99 does not exist, and
// employee 003 exists but has left.
void tst_ctl::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("month 13") << QStringList{"payout", "--ym", "200813", "--all"};
    QTest::newRow("payout without month") << QStringList{"payout", "--all"};
    QTest::newRow("no scope") << QStringList{"budget"};
    QTest::newRow("two scopes") << QStringList{"budget", "--all", "--workshop", "01"};
    QTest::newRow("bad precision") << QStringList{"budget", "--all", "--precision", "3"};
    QTest::newRow("one date") << QStringList{"budget", "--all", "--from", "2024-03-01"};
    QTest::newRow("bad date") << QStringList{"budget", "--all", "--from", "2024-13-01", "--to", "2024-03-01"};
    QTest::newRow("unknown workshop") << QStringList{"budget", "--workshop", "99"};
    QTest::newRow("not a candidate") << QStringList{"budget", "--employee", "003"};
    QTest::newRow("unknown option") << QStringList{"budget", "--all", "--fast"};
    QTest::newRow("reverse without reason") << QStringList{"reverse", "--batch", "R1"};
    QTest::newRow("reverse with a blank reason") << QStringList{"reverse", "--batch", "R1", "--reason", " "};
    // The x.pdf of the slips rows is a relative name that is never written, as the run is turned
    // down on its arguments.
    QTest::newRow("slips of a batch and a month") << QStringList{"slips", "--batch", "R1", "--ym", "202403", "--out", "x.pdf"};
    QTest::newRow("bank file without file") << QStringList{"bankfile", "--batch", "R1"};
    QTest::newRow("slips of month 13") << QStringList{"slips", "--ym", "202413", "--out", "x.pdf"};
}

// The operator and password are right, so exit code 2 can only come from the arguments. Standard
// output must stay empty, because a script reading it would take whatever stands there for a
// result.
void tst_ctl::badArguments()
{
    QFETCH(QStringList, args);
    const Run r = ctl(QStringList{"--home", m_home, "--operator", "系统管理员"} + args, QStringLiteral("secret"));
    QCOMPARE(r.code, 2);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
}

// The two ways to be refused share exit code 3: a login that fails, and a login that succeeds but
// lacks the grant for the command.
void tst_ctl::refusedOperators()
{
    Run r = ctl({"--home", m_home, "--operator", "系统管理员", "budget", "--all"}, QStringLiteral("wrong"));
    QCOMPARE(r.code, 3);
    QVERIFY(r.err.contains(QStringLiteral("操作员密码有误！")));
    r = ctl({"--home", m_home, "--operator", "系统管理员", "budget", "--all"});   // no password set
    QCOMPARE(r.code, 3);
    // This operator was inserted without a password, so the empty one logs in. The message naming
    // ActionGzff shows that the refusal came from the grant and not from the login.
    r = ctl({"--home", m_home, "--operator", "查询员", "payout", "--ym", "202403", "--all"}, QString(""));
    QCOMPARE(r.code, 3);
    QVERIFY(r.err.contains(QStringLiteral("ActionGzff")));
    // Holds only while no slot has paid anything yet, so this slot has to stay ahead of the first
    // pay-out.
    QCOMPARE(count("select count(*) from sfgzb"), 0);
}

// Checks the figures of a budget and that it settles nothing: afterwards no work record is marked
// paid and no pay row exists.
void tst_ctl::budgetPrintsAndChangesNothing()
{
    const Run r = ctl({"--home", m_home, "--operator", "系统管理员", "budget", "--all", "--precision", "2"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    // Employee 001 gets 35000 + 36000 = 71000, printed as 7.10, and 002 only the deduction of
    // 25000, printed as -2.50. Two decimals are kept because of --precision 2, and the name with a
    // comma is quoted.
    QCOMPARE(r.out, QStringLiteral("bh,xm,cjdm,jjgz,jsgz,kkjb,hj\n001,\"张,三\",01,7.10,0.00,0.00,7.10\n"
                                   "002,李四,02,0.00,0.00,-2.50,-2.50\n"));
    // Without --precision the amounts go to whole yuan. The period takes in only the March record
    // of 35000, leaving out the April one.
    const Run period = ctl({"--home", m_home, "--operator", "系统管理员", "budget", "--employee", "001", "--from", "2024-03-01",
                            "--to", "2024-03-31"},
                           QStringLiteral("secret"));
    QCOMPARE(period.code, 0);
    QCOMPARE(period.out.split(u'\n')[1], QStringLiteral("001,\"张,三\",01,4.00,0.00,0.00,4.00"));   // 3.5 rounds to 4 yuan
    QCOMPARE(count("select count(*) from jjgzl where yxbz = false"), 0);
    QCOMPARE(count("select count(*) from sfgzb"), 0);
}

// Pays in two steps to show that a pay-out settles only what it selects. It relies on the earlier
// slots having left just the March and April piece records and the one March deduction unpaid.
void tst_ctl::payoutSettles()
{
    Run r = ctl({"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202403", "--workshop", "01", "--from",
                 "2024-03-01", "--to", "2024-03-31"},
                QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("pc=202403\n"));
    // The rounded amount is stored, not the exact one: 35000 units of work become a pay row of
    // 40000.
    QCOMPARE(count("select count(*) from sfgzb where pc = '202403' and bh = '001' and jjgz = 40000"), 1);
    QCOMPARE(count("select count(*) from jjgzl where yxbz = true"), 1);   // April stays
    // Without dates the run takes whatever is still unpaid, here the April record of 001 and the
    // deduction of 002. The plain label 202403 is in use, so the second batch of the month gets
    // the suffix -1.
    r = ctl({"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202403", "--all"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("pc=202403-1\n"));
    // One row from the first batch and two from the second, for 001 and 002. Employee 003 adds
    // none.
    QCOMPARE(count("select count(*) from sfgzb where ny = '202403'"), 3);
    QCOMPARE(count("select count(*) from jjgzl where yxbz = true"), 0);
    QCOMPARE(count("select count(*) from kkjb where pc = '202403-1'"), 1);
}

// Three selections that are well formed but come out empty. The danger they guard against is an
// empty filter being taken for no filter, which would pay everybody.
void tst_ctl::emptySelectionsPayNothing_data()
{
    QTest::addColumn<QStringList>("scope");
    QTest::newRow("no employee number") << QStringList{"--employee", ""};
    QTest::newRow("only commas") << QStringList{"--employee", ",,,"};
    QTest::newRow("a workshop without employees") << QStringList{"--workshop", "03"};
}

void tst_ctl::emptySelectionsPayNothing()
{
    QFETCH(QStringList, scope);
    // Runs again for each data row, hence "or ignore": the first row adds workshop 03 and the
    // later ones find it there.
    QSqlQuery(acc()).exec(QStringLiteral("insert or ignore into chejian(dm, mc) values ('03', '空车间')"));
    // Compared with the count after both commands, so the check does not depend on how many rows
    // earlier slots left.
    const int rows = count("select count(*) from sfgzb");
    for (const char *command : {"payout", "budget"}) {
        QStringList args{"--home", m_home, "--operator", "系统管理员", QLatin1String(command), "--ym", "202403"};
        const Run r = ctl(args + scope, QStringLiteral("secret"));
        QCOMPARE(r.code, 2);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err, QStringLiteral("jjgzctl: 没有选择职工，无法计算,请选择参与发放的职工!\n"));
    }
    QCOMPARE(count("select count(*) from sfgzb"), rows);
}

// A pay-out of workshop 01 and a budget of workshop 02 started together: each
// run works on its own selection, so the pay-out pays workshop 01 only.
void tst_ctl::concurrentRunsKeepTheirSelections()
{
    QSqlQuery q(acc());
    // A June record for each workshop, dated apart from the March and April fixtures that
    // payoutSettles still needs unpaid. The pay-out of workshop 01 may settle the first one; the
    // deduction of 002 belongs to workshop 02 and must stay open.
    QVERIFY(q.exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 2, 10000, '2024-06-05 00:00:00')")));
    QVERIFY(q.exec(QStringLiteral("insert into kkjb(zgxh, je, gzrq) values (2, -10000, '2024-06-05 00:00:00')")));
    // Starting both processes together three times gives their selections more chances to overlap.
    // Only the first round finds something to pay; the later two also show that a settled record
    // is not paid twice.
    for (int round = 0; round < 3; ++round) {
        QProcess pay, budget;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("JJGZ_DB_PASSWORD"));
        env.insert(QStringLiteral("JJGZ_PASSWORD"), QStringLiteral("secret"));
        pay.setProcessEnvironment(env);
        budget.setProcessEnvironment(env);
        // These are started directly instead of through ctl(), which waits for the end of each run
        // and would put them one after the other.
        budget.start(QStringLiteral(JJGZCTL), {"--home", m_home, "--operator", "系统管理员", "budget", "--workshop", "02"});
        pay.start(QStringLiteral(JJGZCTL), {"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202406", "--workshop",
                                            "01", "--from", "2024-06-01", "--to", "2024-06-30"});
        QVERIFY(pay.waitForFinished(WaitCeilingMs) && budget.waitForFinished(WaitCeilingMs));
        QCOMPARE(budget.exitCode(), 0);
        const QString out = QString::fromUtf8(pay.readAllStandardOutput());
        if (round == 0) {
            QCOMPARE(pay.exitCode(), 0);
            QCOMPARE(out, QStringLiteral("pc=202406\n"));
        } else {
            // Nothing left to pay in June for workshop 01: no batch, no pc=.
            QCOMPARE(pay.exitCode(), 1);
            QVERIFY(out.isEmpty());
        }
        QVERIFY(QString::fromUtf8(budget.readAllStandardOutput()).contains(QStringLiteral("002,李四,02,")));
    }
    QCOMPARE(count("select count(*) from sfgzb where ny = '202406' and bh = '001'"), 1);
    QCOMPARE(count("select count(*) from sfgzb where ny = '202406' and bh <> '001'"), 0);
    // Reads the flag itself, not a count: 1 means the deduction is still unpaid. It has to be
    // deleted after this, since payoutSettles pays all open records in one batch and expects
    // exactly one deduction in it.
    QCOMPARE(count("select yxbz from kkjb where gzrq = '2024-06-05 00:00:00'"), 1);
    QVERIFY(q.exec(QStringLiteral("delete from kkjb where gzrq = '2024-06-05 00:00:00'"))); // unpaid: it may go

    // Two pay-outs of one month started together take two labels: each is
    // chosen under its run's write lock.
    QVERIFY(q.exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (1, 'P1', 1, 10000, '2024-07-05 00:00:00')")));
    QVERIFY(q.exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (2, 'P1', 1, 10000, '2024-07-05 00:00:00')")));
    QProcess first, second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("JJGZ_DB_PASSWORD"));
    env.insert(QStringLiteral("JJGZ_PASSWORD"), QStringLiteral("secret"));
    first.setProcessEnvironment(env);
    second.setProcessEnvironment(env);
    first.start(QStringLiteral(JJGZCTL), {"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202407", "--workshop", "01",
                                          "--from", "2024-07-01", "--to", "2024-07-31"});
    second.start(QStringLiteral(JJGZCTL), {"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202407", "--workshop", "02",
                                           "--from", "2024-07-01", "--to", "2024-07-31"});
    QVERIFY(first.waitForFinished(WaitCeilingMs) && second.waitForFinished(WaitCeilingMs));
    // Exit codes are not negative on Unix, so a sum of 0 means that both runs succeeded.
    QCOMPARE(first.exitCode() + second.exitCode(), 0);
    QStringList labels{QString::fromUtf8(first.readAllStandardOutput()), QString::fromUtf8(second.readAllStandardOutput())};
    // Which process gets the plain label depends on timing, so the outputs are sorted before the
    // comparison. The newline sorts before the hyphen, which puts "pc=202407" ahead of
    // "pc=202407-1".
    labels.sort();
    QCOMPARE(labels, (QStringList{QStringLiteral("pc=202407\n"), QStringLiteral("pc=202407-1\n")}));
    QCOMPARE(count("select count(distinct pc) from sfgzb where ny = '202407'"), 2);
    // The shared tables of the system database were never touched.
    QSqlDatabase sys = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sys"));
    sys.setDatabaseName(m_home + QStringLiteral("/db.mdb"));
    QVERIFY(sys.open());
    QSqlQuery s(sys);
    // Adds three counts that cannot be negative, so a total of 0 proves each table empty with one
    // query.
    QVERIFY(s.exec(QStringLiteral("select (select count(*) from zgb) + (select count(*) from xzzgb) + (select count(*) from gzb)")) && s.next());
    QCOMPARE(s.value(0).toInt(), 0);
    // Qt wants a connection to be out of use when its name is removed: the statement is finished,
    // the database closed and the local handle replaced by an empty one before removeDatabase.
    s.finish();
    sys.close();
    sys = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("sys"));
}

// Holds the write lock from the test process while the command tries to pay, and expects the busy
// message, no pay row and the record still open.
void tst_ctl::lockedDatabase()
{
    QSqlQuery q(acc());
    // Added before the lock is taken. Without an open record the run could also end with exit code
    // 1 for having nothing to pay, and the busy case would go untested.
    QVERIFY(q.exec(QStringLiteral("insert into jjgzl(zgxh, pmdm, sl, dj, gzrq) values (2, 'P1', 1, 10000, '2024-05-05 00:00:00')")));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any write having to follow.
    QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
    const Run r = ctl({"--home", m_home, "--operator", "系统管理员", "payout", "--ym", "202405", "--all"}, QStringLiteral("secret"));
    // Comes before the checks because a failing QCOMPARE leaves the function; the transaction
    // would then stay open and block every later slot that writes to this database.
    QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("数据库正被其他用户使用，请稍后再试!")), qPrintable(r.out + r.err));
    QCOMPARE(count("select count(*) from sfgzb where ny = '202405'"), 0);
    QCOMPARE(count("select yxbz from jjgzl where gzrq = '2024-05-05 00:00:00'"), 1);
}

// Text cells are quoted where CSV needs it, and a text a spreadsheet would
// evaluate is kept as text; amounts stay numbers.
void tst_ctl::csvCells()
{
    QSqlQuery q(acc());
    // The first employee combines two cases: a number starting with an equals sign, which gets a
    // leading apostrophe and quotes, and a name with a carriage return inside, which only needs
    // the quotes. The second covers the at sign and the minus sign.
    QVERIFY(q.exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('=1+1', '行' || char(13) || '断', '01')")));
    QVERIFY(q.exec(QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('@SUM', '-号', '01')")));
    const Run r = ctl({"--home", m_home, "--operator", "系统管理员", "budget", "--workshop", "01"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("\"'=1+1\",\"行\r断\",01,0.00,0.00,0.00,0.00\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("\"'@SUM\",\"'-号\",01,")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("001,\"张,三\",01,")));
    // Both employees belong to workshop 01 and would otherwise turn up in the output of later
    // slots.
    QVERIFY(q.exec(QStringLiteral("delete from zgqk where bh in ('=1+1', '@SUM')")));
}

// Follows one account through backup, archive and restore in its own home, where the administrator
// logs in with an empty password. The backup is taken before the archive run and serves as the
// source of the restore at the end.
void tst_ctl::backupRestoreArchive()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("h"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    auto file = [&home](const char *name) { return home + u'/' + QString::fromUtf8(name); };
    // The digest of a whole file, used to show that a refused command did not alter a byte. A file
    // that cannot be opened gives an empty array.
    auto hash = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    auto run = [&home](QStringList args, const char *op = "系统管理员") {
        return ctl(QStringList{"--home", home, "--operator", QString::fromUtf8(op)} + args, QString(""));
    };
    {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("h"), file("jjgz.mdb"), Config::databasePassword()), &error));
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("h"), false));
        // The piece record is already paid (yxbz 0 with a batch) and carries an entry date in
        // 2001, which makes it the single record the archive run has to find.
        for (const char *s : {"insert into czy(bm, xm, bumen) values (2, '无权限', 1)",
                              "insert into chejian(dm, mc) values ('01', '原来的')",
                              "insert into zgqk(xh, bh, xm) values (1, '001', '张三')",
                              "insert into jjgzl(zgxh, sl, dj, yxbz, pc, lrrq) values (1, 1, 100, 0, '200101', '2001-05-01 00:00:00')"})
            QVERIFY2(q.exec(QString::fromUtf8(s)), s);
    }
    Engine::closeConnection(QStringLiteral("h"));

    // Bad arguments, and an operator without the grant.
    for (const QStringList &bad : {QStringList{"backup"}, QStringList{"restore", "--to", "x"}, QStringList{"archive", "--yes"},
                                   QStringList{"backup", "--to", "x", "--all"}})
        QCOMPARE(run(bad).code, 2);
    // The operator is turned down before the files are looked at: x.mdb does not exist, yet the
    // restore ends with 3 and not with the exit code 1 of a missing backup.
    for (const QStringList &args : {QStringList{"backup", "--to", file("x.mdb")}, QStringList{"restore", "--from", file("x.mdb"), "--yes"},
                                    QStringList{"archive", "--count"}}) {
        const Run r = run(args, "无权限");
        QCOMPARE(r.code, 3);
        QVERIFY(r.out.isEmpty());
    }

    // Backup: success, an existing file, the open databases.
    const QString backup = file("备份.mdb");
    // Four steps with one target: written when absent, refused when present, left unchanged by
    // that refusal, and replaced once --overwrite is given.
    Run r = run({"backup", "--to", backup});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QStringLiteral("jjgzctl: 备份成功\n"));
    QVERIFY(r.out.isEmpty());
    const QByteArray first = hash(backup);
    r = run({"backup", "--to", backup});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("jjgzctl: 请更换保存位置或删除后，再操作\n"));
    QCOMPARE(hash(backup), first);
    QCOMPARE(run({"backup", "--to", backup, "--overwrite"}).code, 0);
    const QByteArray account = hash(file("jjgz.mdb")), system = hash(file("db.mdb"));
    // Even --overwrite does not allow a backup onto the files in use. The "./db.mdb" spelling
    // shows that the comparison is not made on the text of the path.
    for (const char *open : {"jjgz.mdb", "db.mdb", "./db.mdb"}) {
        r = run({"backup", "--to", home + QStringLiteral("/") + QString::fromUtf8(open), "--overwrite"});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QStringLiteral("jjgzctl: 备份文件不能和源文件相同,无法备份\n"));
    }
    QCOMPARE(hash(file("jjgz.mdb")), account);
    QCOMPARE(hash(file("db.mdb")), system);

    // Archive: the counts, then the move.
    r = run({"archive", "--count"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("往年失效计件工资数据共：1条\n往年失效计时工资数据共：0条\n往年失效扣款加班工资数据共：0条\n"));
    r = run({"archive"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QStringLiteral("jjgzctl: 删除完毕!\n"));
    // The first 14 characters are the whole first line up to its unit, with the count as the 13th.
    // It was 1 before the move and has to be 0 now.
    QCOMPARE(run({"archive", "--count"}).out.left(14), QStringLiteral("往年失效计件工资数据共：0条"));

    // Restore refusals change nothing.
    const QString other = file("别的帐套.mdb");
    // A copy of a good backup with only the account name changed, so the restore can object to
    // nothing but the name.
    QVERIFY(QFile::copy(backup, other));
    {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("o"), other, Config::databasePassword()), &error));
        QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("o"), false)).exec(QStringLiteral("update account set name = '二厂'")));
        Engine::closeConnection(QStringLiteral("o"));
    }
    const QString junk = file("坏的.mdb");
    {
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes without a SQLite header: a file that exists and can be read but is no
        // database.
        f.write(QByteArray(4096, 'x'));
    }
    // Taken after the archive run, which changed the account file, so the comparisons in the loop
    // cover the restores alone.
    const QByteArray beforeRestore = hash(file("jjgz.mdb"));
    struct Refusal { QStringList args; const char *message; };
    // Each case pairs a command with the message that tells its cause, since they all end with
    // exit code 1. The last one names a good backup but omits --yes, so the missing confirmation
    // is the only reason to stop.
    const Refusal refusals[] = {
        {{"restore", "--from", file("没有.mdb"), "--yes"}, "用于恢复的备份文件不存在,请重新选择!"},
        {{"restore", "--from", other, "--yes"}, "要恢复的帐套名称：二厂不同于当前帐套名称:默认"},
        {{"restore", "--from", junk, "--yes"}, "取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！"},
        {{"restore", "--from", backup}, "没有进行数据恢复!"},
    };
    for (const Refusal &x : refusals) {
        r = run(x.args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QString::fromUtf8(x.message)), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(hash(file("jjgz.mdb")), beforeRestore);
        // A successful restore creates this file, so its absence shows that the refused one
        // stopped before putting anything in place.
        QVERIFY(!QFile::exists(file("默认.mdb")));
    }
    // Restored: the account set's file in the program folder holds the backup's data.
    r = run({"restore", "--from", backup, "--yes"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains(QStringLiteral("数据恢复完毕!")));
    QVERIFY(QFile::exists(file("默认.mdb")));
    QString error;
    QVERIFY(succeeded(Engine::openFile(QStringLiteral("r"), file("默认.mdb"), Config::databasePassword()), &error));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("r"), false));
        QVERIFY(q.exec(QStringLiteral("select mc from chejian")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("原来的"));
    }
    Engine::closeConnection(QStringLiteral("r"));
}

// Takes a month's wage table through refusal, making, showing and remaking, then lets two
// processes remake it at once. It has its own home, so the amounts of other slots cannot enter the
// totals.
void tst_ctl::monthlyTable()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("m"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    // QVERIFY returns from the function it stands in, here only from the lambda: a failing
    // statement marks the slot as failed, yet the slot goes on after the call.
    auto sql = [&home](const QStringList &statements) {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("m"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("m"), false));
            for (const QString &s : statements) {
                // The scope object lives to the end of the loop body and so covers the exec below
                // it. The fixtures include a row written straight into sfgzb, the table of
                // pay-outs.
                const auto scope = payoutRowsScope(s, QStringLiteral("m"));
                QVERIFY2(q.exec(s), qPrintable(s));
            }
        }
        Engine::closeConnection(QStringLiteral("m"));
    };
    // A01 is an earning and A02, with kk set to 1, a deduction, so 1000000 comes out as -100.00.
    // The name with both a comma and quotes tests the CSV escaping, and employee 009 has a wage of
    // its own to show that a leaver is left out in spite of it.
    sql({QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"),
         QStringLiteral("insert into czy(bm, xm, bumen) values (2, '查询员', 1)"),
         QStringLiteral("insert into permission(empid, ActionName) values (2, 'ActionYgzffcx')"),
         QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张,\"三\"', '01')"),
         QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')"),
         QStringLiteral("insert into zgqk(bh, xm, cjdm, zt) values ('009', '已走', '01', '离职')"),
         QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values ('A01', '基本,工资', 0, 0), ('A02', '房租', 1, 0)"),
         QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 10000000), ('001', 'A02', 1000000), "
                        "('002', 'A01', 8000000), ('009', 'A01', 9000000)"),
         QStringLiteral("insert into sfgzb(bh, xm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张三', 5000000, 0, -200000, '202403', '202403')")});
    auto run = [&home](QStringList args, const char *op = "系统管理员") {
        return ctl(QStringList{"--home", home, "--operator", QString::fromUtf8(op), "monthly"} + args, QString(""));
    };
    // A year-month that is not a month; an operator without the grant to make.
    for (const char *ym : {"202413", "20245", "abcdef"}) {
        const Run r = run({"--ym", QString::fromUtf8(ym)});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, QStringLiteral("jjgzctl: 年月错误!!\n"));
    }
    // The grant given to this operator covers looking at a table, not making one. The same
    // operator succeeds further down with --show.
    QCOMPARE(run({"--ym", "202403"}, "查询员").code, 3);
    // Piece-class wages of a month without a pay-out: nothing made.
    Run r = run({"--ym", "202402", "--with-piece"});
    QCOMPARE(r.code, 4);
    QVERIFY(r.err.contains(QStringLiteral("计件类工资发放")));
    QVERIFY(r.out.isEmpty());
    // Made: the items of the snapshot (names quoted as CSV asks), the leaver absent.
    r = run({"--ym", "202403", "--with-piece"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.err, QStringLiteral("jjgzctl: 发放完毕!\n"));
    // For 001 the total is 1000.00 - 100.00 + 500.00 - 20.00 = 1380.00. Employee 002 has no pay
    // row in March, so the three piece-class columns show 0.00 and the total is the wage of
    // 800.00.
    QCOMPARE(r.out, QStringLiteral("职工编号,姓名,工龄工资,考勤工资,\"基本,工资\",房租,计件工资,计时工资,扣款加班,合计\n"
                                   "001,\"张,\"\"三\"\"\",0.00,0.00,1000.00,-100.00,500.00,0.00,-20.00,1380.00\n"
                                   "002,李四,0.00,0.00,800.00,0.00,0.00,0.00,0.00,800.00\n"));
    // Made again without --remake: nothing made, the table as it is.
    const QString made = r.out;
    // Raises the wage of 002 from 800.00 to 900.00. The next two runs must still print the old
    // figure, which proves that the table is a stored snapshot and is not worked out anew when
    // printed.
    sql({QStringLiteral("update gdgz set je = 9000000 where zgbh = '002'")});
    r = run({"--ym", "202403", "--with-piece"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, made);
    // --show, by the operator who may only look: with the J columns; the same table.
    r = run({"--ym", "202403", "--show"}, "查询员");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, made);
    // --remake: made anew with the new amount, here without the piece-class wages.
    r = run({"--ym", "202403", "--remake"});
    // Now the 900.00 appears. The piece-class columns are gone from the heading too, so 001 falls
    // to 1000.00 - 100.00 = 900.00.
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("职工编号,姓名,工龄工资,考勤工资,\"基本,工资\",房租,合计\n"
                                   "001,\"张,\"\"三\"\"\",0.00,0.00,1000.00,-100.00,900.00\n"
                                   "002,李四,0.00,0.00,900.00,0.00,900.00\n"));
    // A month without a table shows nothing.
    r = run({"--ym", "209901", "--show"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());

    // Two programs remaking the same month at once: each table whole, never one on top of the other.
    QList<QProcess *> runs;
    for (int i = 0; i < 2; ++i) {
        // The test object is the parent, so a process is still deleted when a check below leaves
        // the slot before its own delete.
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("JJGZ_DB_PASSWORD"));
        env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(JJGZCTL), {"--home", home, "--operator", "系统管理员", "monthly", "--ym", "202403", "--remake", "--with-piece"});
        runs << p;
    }
    // From here on the name hides the helper function succeeded() that is used above, so the
    // openFile further down goes to QVERIFY directly.
    int succeeded = 0;
    for (QProcess *p : runs) {
        QVERIFY(p->waitForFinished(60000));
        // One process may lose the race, but then it has to name the failure on standard error. At
        // least one must have made the table.
        QVERIFY2(p->exitCode() == 0 || QString::fromUtf8(p->readAllStandardError()).contains(QStringLiteral("发放失败！")),
                 "a run that did not make the table says why");
        succeeded += p->exitCode() == 0 ? 1 : 0;
        delete p;
    }
    QVERIFY(succeeded >= 1);
    QVERIFY(Engine::openFile(QStringLiteral("m"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("m"), false));
        // 001: A01, A02, J00, J01, J02; 002: A01, J00.. none (no pay-out): one table's rows exactly.
        QVERIFY(q.exec(QStringLiteral("select count(*), count(distinct zgbh || gzxmdm) from ygzffb where ny = '202403'")) && q.next());
        QCOMPARE(q.value(0).toInt(), q.value(1).toInt());
        QCOMPARE(q.value(0).toInt(), 6);
    }
    Engine::closeConnection(QStringLiteral("m"));
}

// Checks the arguments and grants of the ticket command, the amounts it reports, the row limit of
// an .xls sheet and a missing template, in a home of its own.
void tst_ctl::ticketsCommand()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("t"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("t"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("t"), false));
            // The second record lies in the last second of the day. It must appear in a run whose
            // --to is that day, so the range has to include the end date as a whole.
            for (const char *s : {"insert into chejian(dm, mc) values ('01', '一车间'), ('02', '二车间')",
                                  "insert into czy(bm, xm, bumen) values (2, '补打员', 1)",
                                  "insert into permission(empid, ActionName) values (2, 'ActionJjjgpbd')",
                                  "insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01'), (2, '002', '李四', '02')",
                                  "insert into pinming(dm, mc) values ('P1', '衬衫')",
                                  "insert into jjgzl(zgxh, pmdm, cjdm, sl, dj, gzrq) values (1, 'P1', '01', 10, 3500, '2024-03-05 00:00:00')",
                                  "insert into jjgzl(zgxh, pmdm, cjdm, sl, dj, gzrq) values (2, 'P1', '02', 3, 3500, '2024-03-05 23:59:59')"})
                QVERIFY2(q.exec(QString::fromUtf8(s)), s);
        }
        Engine::closeConnection(QStringLiteral("t"));
    }
    const QString out = dir.filePath(QStringLiteral("票.xls"));
    auto run = [&home](QStringList args, const char *op = "系统管理员") {
        return ctl(QStringList{"--home", home, "--operator", QString::fromUtf8(op), "tickets"} + args, QString(""));
    };
    // Bad arguments and grants.
    QCOMPARE(run({"--from", "2024-03-06", "--to", "2024-03-05", "--out", out}).code, 2);
    QCOMPARE(run({"--from", "2024-03-05", "--to", "2024-03-05"}).code, 2);
    QCOMPARE(run({"--from", "2024-03-05", "--to", "2024-03-05", "--all", "--out", out}).code, 2);
    QCOMPARE(run({"--from", "2024-03-05", "--to", "2024-03-05", "--out", out}, "补打员").code, 3);
    // Every workshop: two tickets; one workshop: one; the reprint of one employee with its own grant.
    Run r = run({"--from", "2024-03-05", "--to", "2024-03-05", "--out", out});
    QCOMPARE(r.code, 0);
    // 10 pieces at 3500 are 35000 units, or 3.50, and 3 pieces make 10500, or 1.05. The line of an
    // employee is the number and the ticket's total.
    QCOMPARE(r.out, QStringLiteral("001,3.50\n002,1.05\n"));
    QVERIFY(QFile::exists(out));
    r = run({"--from", "2024-03-05", "--to", "2024-03-05", "--workshop", "02", "--out", out});
    QCOMPARE(r.out, QStringLiteral("002,1.05\n"));
    // The same operator was refused above without --employee. Naming one employee turns the run
    // into a reprint, which this grant does allow.
    r = run({"--from", "2024-03-01", "--to", "2024-03-31", "--employee", "001", "--out", out}, "补打员");
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("001,3.50\n"));
    // Nothing in the range: no ticket, said on standard error.
    r = run({"--from", "2023-01-01", "--to", "2023-01-31", "--out", out});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
    // More rows than one .xls sheet holds (3 x 22,000 records): nothing is
    // saved, no ticket is reported written, and the run says why.
    {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("t"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("t"), false));
            // The third employee is needed to pass the limit: two would give 44,000 records, three
            // give 66,000, above the 65,536 rows of a sheet. The records lie in February, away
            // from the March ones the other runs select.
            QVERIFY(q.exec(QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (3, '003', '王五', '01')")));
            QVERIFY(q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 22000) "
                                          "insert into jjgzl(zgxh, pmdm, cjdm, sl, dj, gzrq) "
                                          "select z.xh, 'P1', '01', 1, 350, '2024-02-05 00:00:00' from n, zgqk z")));
        }
        Engine::closeConnection(QStringLiteral("t"));
    }
    const QString big = dir.filePath(QStringLiteral("大.xls"));
    r = run({"--from", "2024-02-01", "--to", "2024-02-29", "--out", big});
    QCOMPARE(r.code, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("以下3张工票没有输出：001 张三、002 李四、003 王五")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("超过了一张工作表的最大行数(65536行)")), qPrintable(r.err));
    // No file may remain, not even a partial one that could be taken for the full set of tickets.
    QVERIFY(!QFile::exists(big));
    // A missing template.
    QVERIFY(QFile::remove(home + QStringLiteral("/记工票模板.xls")));
    r = run({"--from", "2024-03-05", "--to", "2024-03-05", "--out", out});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("没有发现记工票模板")));
}

// Backups onto the configuration, a journal, a device or into no folder, and
// arguments that only look right, are refused; the files stay as they were.
void tst_ctl::targetsAndArgumentsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // The @ stands for the shared home and is replaced in the test. Rows that aim at existing
    // files carry --overwrite, and the restore rows carry --yes, so neither an existing target nor
    // a missing confirmation can be the cause of the refusal.
    QTest::newRow("backup onto jjgz.ini") << QStringList{"backup", "--to", "@/jjgz.ini", "--overwrite"} << 1 << "备份文件不能是程序自己的文件";
    QTest::newRow("backup onto a template")
        << QStringList{"backup", "--to", "@/记工票模板.xls", "--overwrite"} << 1 << "备份文件不能是程序自己的文件";
    QTest::newRow("backup onto a journal") << QStringList{"backup", "--to", "@/jjgz.mdb-journal"} << 1 << "日志文件";
    QTest::newRow("backup onto a device") << QStringList{"backup", "--to", "/dev/null", "--overwrite"} << 1 << "设备";
    QTest::newRow("restore from jjgz.ini") << QStringList{"restore", "--from", "@/jjgz.ini", "--yes"} << 1 << "不能从程序自己的文件";
    QTest::newRow("restore from a device") << QStringList{"restore", "--from", "/dev/zero", "--yes"} << 1 << "设备";
    QTest::newRow("restore from a template") << QStringList{"restore", "--from", "@/记工票模板.xls", "--yes"} << 1 << "不能从程序自己的文件";
    QTest::newRow("backup into no folder") << QStringList{"backup", "--to", "@/没有/备份.mdb"} << 1 << "不存在的文件夹";
    // Targets that are refused end with exit code 1, arguments that are refused with 2. A leading
    // minus must not be read as part of a year.
    QTest::newRow("a date with a sign") << QStringList{"tickets", "--from", "-2024-01-01", "--to", "2024-01-31", "--out", "@/x.xls"} << 2
                                        << "dates are YYYY-MM-DD";
    QTest::newRow("archive with a year-month") << QStringList{"archive", "--count", "--ym", "202403"} << 2 << "does not take --ym";
    QTest::newRow("tickets of no workshop") << QStringList{"tickets", "--from", "2024-01-01", "--to", "2024-01-31", "--workshop", "999", "--out", "@/x.xls"}
                                            << 2 << "没有这个车间:999";
}

void tst_ctl::targetsAndArgumentsRefused()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, said);
    for (QString &a : args)
        a.replace(QStringLiteral("@"), m_home);
    // Digests of the configuration, a template and the account file, with "-" for one that cannot
    // be read. Taken before and after the run, the two lists have to be equal.
    auto sums = [this] {
        QStringList out;
        for (const char *f : {"jjgz.ini", "记工票模板.xls", "jjgz.mdb"}) {
            QFile file(m_home + u'/' + QString::fromUtf8(f));
            out << (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
                                                   : QStringLiteral("-"));
        }
        return out;
    };
    const QStringList before = sums();
    const Run r = ctl(QStringList{"--home", m_home, "--operator", "系统管理员"} + args, QStringLiteral("secret"));
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(sums(), before);
    // The journal row asks for a file of this name, so it must not have been created. The next
    // check makes sure that /dev/null is still a device and was not replaced by a regular file.
    QVERIFY(!QFile::exists(m_home + QStringLiteral("/jjgz.mdb-journal")));
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists() && !QFileInfo(QStringLiteral("/dev/null")).isFile());
    // makedb with an empty folder name writes nowhere.
    QCOMPARE(ctl({QStringLiteral("makedb"), QString()}).code, 2);
}

// An account file whose guard was doctored with another tool (a trigger that
// doubles every pay-out row, one that makes an operator, the paid-record rule
// dropped, a table of somebody else's) is not opened for work; `repair`
// reinstalls the guard and names what it leaves.
void tst_ctl::doctoredGuardIsRefusedAndRepaired()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("g"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    auto sql = [&home](const QStringList &statements) {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("g"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("g"), false));
            for (const QString &s : statements) {
                const auto scope = payoutRowsScope(s, QStringLiteral("g"));
                QVERIFY2(q.exec(s), qPrintable(s));
            }
        }
        Engine::closeConnection(QStringLiteral("g"));
    };
    sql({QStringLiteral("create trigger double_pay after insert on sfgzb begin update sfgzb set jjgz = jjgz * 2 where rowid = new.rowid; end"),
         QStringLiteral("create trigger back_door after update on version begin insert into czy(bm, xm, bumen) values (99, '后门', 1); end"),
         QStringLiteral("drop trigger jjgzl_paid_update"), QStringLiteral("create table stranger(x integer)")});
    auto run = [&home](const QStringList &args) {
        return ctl(QStringList{"--home", home, "--operator", "系统管理员"} + args, QString(""));
    };
    // The budget would write nothing, but it is refused as well: the structure is checked before
    // any work. The message has to name each of the four differences and the command that mends
    // them.
    Run r = run({"budget", "--all"});
    QCOMPARE(r.code, 1);
    for (const char *p : {"多出触发器 double_pay", "多出触发器 back_door", "缺少触发器 jjgzl_paid_update", "多出表 stranger", "jjgzctl repair"})
        QVERIFY2(r.err.contains(QString::fromUtf8(p)), qPrintable(r.err));
    // The repair reinstalls the guard; the foreign table (it may hold data) is named and stays.
    r = run({"repair"});
    // The repair ends with 1 although it put the triggers right, because a difference remains that
    // it will not remove by itself.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("多出表 stranger")), qPrintable(r.err));
    r = run({"budget", "--all"});
    QCOMPARE(r.code, 1);
    // The word for trigger is gone from the message while the table is still named, which shows
    // exactly what the repair did and what it left.
    QVERIFY2(!r.err.contains(QStringLiteral("触发器")) && r.err.contains(QStringLiteral("多出表 stranger")), qPrintable(r.err));
    sql({QStringLiteral("drop table stranger")});
    r = run({"budget", "--all"});
    // This home has no employees yet, so the selection may come out empty and give 2. Either code
    // means that the file was opened for work.
    QVERIFY2(r.code == 0 || r.code == 2, qPrintable(r.err));   // opened: an empty selection at most
    QVERIFY(!r.err.contains(QStringLiteral("数据库结构被改动")));
    r = run({"repair"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains(QStringLiteral("保护规则完整")));
    // The rule is back: a paid record cannot be changed, and no operator appeared.
    sql({QStringLiteral("insert into zgqk(xh, bh, xm) values (1, '001', '张三')"),
         QStringLiteral("insert into jjgzl(xh, zgxh, sl, dj, yxbz, pc) values (1, 1, 1, 100, 0, 'P1')")});
    QString error;
    QVERIFY(succeeded(Engine::openFile(QStringLiteral("g"), home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("g"), false));
        // The statement has to fail: the record was entered as paid, and jjgzl_paid_update,
        // dropped at the start and put back by the repair, forbids changing it.
        QVERIFY(!q.exec(QStringLiteral("update jjgzl set sl = 1000 where xh = 1")));
        QVERIFY(q.exec(QStringLiteral("select count(*) from czy where xm = '后门'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    Engine::closeConnection(QStringLiteral("g"));
}

namespace {

// A jjgzctl run that stops at a point ($JJGZ_PAUSE_AT) until told to go on
// (or is killed there).
struct Paused
{
    QProcess p;
    // With a point, the helper startPausedAt starts the run so that it stops there; with a null
    // pointer the process starts normally and only its start is awaited, so that it can run beside
    // a paused one.
    bool start(const QStringList &args, const char *point)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("JJGZ_DB_PASSWORD"));
        env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
        p.setProcessEnvironment(env);
        if (point)
            return startPausedAt(p, QStringLiteral(JJGZCTL), args, point);
        p.start(QStringLiteral(JJGZCTL), args);
        return p.waitForStarted(60000);
    }
    // The paused run waits for a line on its standard input. QProcess buffers the write, so the
    // newline goes out while finish() waits; closing the channel afterwards leaves the child
    // nothing more to read.
    void goOn() { p.write("\n"); p.closeWriteChannel(); }
    // On Unix this is SIGKILL, so the run gets no chance to tidy up. Waiting for its end matters:
    // the system drops the locks of a process when it dies, and the next run must not meet them.
    void kill()
    {
        p.kill();
        p.waitForFinished(WaitCeilingMs);
    }
    Run finish()
    {
        p.waitForFinished(WaitCeilingMs);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

// Reads one value from a database file and closes the file again, so the one connection name
// serves for many files in turn. Failures come back as text in brackets, which then shows up in
// the failed comparison.
QString firstOf(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("peek");
    QString error, value;
    if (!succeeded(Engine::openFile(name, file, Config::databasePassword()), &error))
        return QStringLiteral("(") + error + u')';
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        value = q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("(none)");
    }
    Engine::closeConnection(name);
    return value;
}

} // namespace

// A restore and a pay-out of two real processes at each interleaving: the
// pay-out inside its transaction keeps the restore from starting; a restore
// holding the file makes the pay-out wait and pay the restored records; a
// restore or a pay-out killed halfway leaves the data whole. A batch reported
// is always in the file the program uses.
void tst_ctl::restoreBesideOtherRuns_data()
{
    QTest::addColumn<bool>("inPlace");       // the account file already is <name>.mdb in the program folder
    QTest::addColumn<QString>("paused");     // the run stopped first, and where
    QTest::addColumn<QString>("then");       // "other": the other run meanwhile; "kill": killed, then the other run
    // A value of -1 means that the restore was killed and has no exit code worth checking.
    QTest::addColumn<int>("restoreCode");
    QTest::addColumn<QString>("dataAfter");  // the workshop's name in the file used afterwards
    QTest::addColumn<bool>("batchInFile");
    QTest::newRow("pay-out in its transaction, restore refused") << true << "payout-commit" << "other" << 1 << "现在的" << true;
    QTest::newRow("pay-out in its transaction, first restore refused") << false << "payout-commit" << "other" << 1 << "现在的" << true;
    QTest::newRow("restore holding the file, pay-out waits") << true << "restore-locked" << "other" << 0 << "备份的" << true;
    QTest::newRow("restore killed halfway, pay-out after it") << true << "restore-copying" << "kill" << -1 << "现在的" << true;
    QTest::newRow("first restore killed halfway") << false << "restore-copying" << "kill" << -1 << "现在的" << true;
    QTest::newRow("pay-out killed before its commit, restore after it") << true << "payout-commit" << "kill" << 0 << "备份的" << false;
}

// Starts one run up to its pause point, then either lets the other run meet it or kills it first.
// The checks that follow are common to all rows and look at the file that the program uses
// afterwards.
void tst_ctl::restoreBesideOtherRuns()
{
    QFETCH(bool, inPlace);
    QFETCH(QString, paused);
    QFETCH(QString, then);
    QFETCH(int, restoreCode);
    QFETCH(QString, dataAfter);
    QFETCH(bool, batchInFile);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("r"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    const QString shipped = home + QStringLiteral("/jjgz.mdb"), restored = home + QStringLiteral("/默认.mdb");
    const QString backup = dir.filePath(QStringLiteral("备份.mdb"));
    auto sql = [](const QString &file, const QStringList &statements) {
        QString error;
        QVERIFY(succeeded(Engine::openFile(QStringLiteral("s"), file, Config::databasePassword()), &error));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("s"), false));
            for (const QString &st : statements)
                QVERIFY2(q.exec(st), qPrintable(st));
        }
        Engine::closeConnection(QStringLiteral("s"));
    };
    auto hash = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    const QStringList as{"--home", home, "--operator", "系统管理员"};
    sql(shipped, {QStringLiteral("insert into chejian(dm, mc) values ('01', '备份的')"),
                  QStringLiteral("insert into zgqk(xh, bh, xm, cjdm) values (1, '001', '张三', '01')"),
                  QStringLiteral("insert into jjgzl(zgxh, sl, dj, gzrq) values (1, 2, 10000, '2024-03-05 00:00:00')")});
    QCOMPARE(ctl(as + QStringList{"backup", "--to", backup}, QString("")).code, 0);
    QString file = shipped;
    // A first restore moves the account from the shipped file to the one named after it. The later
    // restore then has a file to replace, where otherwise it would have to create one.
    if (inPlace) {
        QCOMPARE(ctl(as + QStringList{"restore", "--from", backup, "--yes"}, QString("")).code, 0);
        file = restored;
    }
    // Changed after the backup was taken, so the workshop's name tells which data a file holds:
    // the backup's or the current ones.
    sql(file, {QStringLiteral("update chejian set mc = '现在的'")});
    const QByteArray backupBytes = hash(backup);
    const QStringList payout = as + QStringList{"payout", "--ym", "202403", "--all"};
    const QStringList restore = as + QStringList{"restore", "--from", backup, "--yes"};
    const bool payoutFirst = paused == QLatin1String("payout-commit");

    Paused first;
    QVERIFY(first.start(payoutFirst ? payout : restore, paused.toLatin1().constData()));
    Run firstRun, second;
    if (then == QLatin1String("kill")) {
        first.kill();
        second = ctl(payoutFirst ? restore : payout, QString(""));
    } else if (payoutFirst) {
        // The restore meets the pay-out's write lock and changes nothing.
        second = ctl(restore, QString(""));
        first.goOn();
        firstRun = first.finish();
    } else {
        // The pay-out starts while the restore holds the file, and waits for it.
        Paused other;
        QVERIFY(other.start(payout, nullptr));
        first.goOn();
        firstRun = first.finish();
        second = other.finish();
    }
    // The two references give the results their roles again, whichever run came first. After a
    // kill, one of them refers to the unfilled firstRun.
    const Run &pay = payoutFirst ? firstRun : second;
    const Run &rest = payoutFirst ? second : firstRun;
    if (restoreCode >= 0) {
        QCOMPARE(rest.code, restoreCode);
        if (restoreCode == 1)
            QVERIFY2(rest.err.contains(QStringLiteral("数据库正被其他用户使用，没有恢复，当前数据没有改变")), qPrintable(rest.err));
    }
    // A restore that succeeded makes its own file the one in use. After a refused or killed one,
    // the program goes on with the file it had before.
    const QString usedFile = restoreCode == 0 ? restored : file;
    QCOMPARE(firstOf(usedFile, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    QCOMPARE(firstOf(usedFile, QStringLiteral("select mc from chejian")), dataAfter);
    // Checks the table of rows against itself: a batch may be missing only when the killed run was
    // the pay-out.
    QCOMPARE(then != QLatin1String("kill") || !payoutFirst, batchInFile);
    if (batchInFile) {
        // The pay-out finished: what it reported is in the file.
        QCOMPARE(pay.code, 0);
        QVERIFY2(pay.out.startsWith(QStringLiteral("pc=202403")), qPrintable(pay.out + pay.err));
        // Cuts "pc=" off the line, so "pc=202403" gives 202403. The label is then looked up both
        // in the pay rows and in the work records, each of which must hold one row.
        const QString label = pay.out.trimmed().mid(3);
        QCOMPARE(firstOf(usedFile, QStringLiteral("select count(*) from sfgzb where pc = '%1'").arg(label)), QStringLiteral("1"));
        QCOMPARE(firstOf(usedFile, QStringLiteral("select count(*) from jjgzl where pc = '%1'").arg(label)), QStringLiteral("1"));
    } else {
        QCOMPARE(firstOf(usedFile, QStringLiteral("select count(*) from sfgzb")), QStringLiteral("0"));
    }
    if (restoreCode == 0 && inPlace) {
        // The data replaced are the safety copy, taken under the same lock.
        const QString old = home + QStringLiteral("/old_默认.mdb");
        // The copy must show the data as they stood before the restore and no pay row, since the
        // pay-out either came after the restore or was killed before its commit.
        QCOMPARE(firstOf(old, QStringLiteral("select mc from chejian")), QStringLiteral("现在的"));
        QCOMPARE(firstOf(old, QStringLiteral("select count(*) from sfgzb")), QStringLiteral("0"));
    }
    // The backup was only read.
    QCOMPARE(hash(backup), backupBytes);
    // Whatever a killed run left is gone after the next run.
    QCOMPARE(ctl(as + QStringList{"archive", "--count"}, QString("")).code, 0);
    QCOMPARE(QDir(home).entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
}

// Temporary files of interrupted backups, restores and configuration writes
// go at the next run, but never one that another run still writes.
void tst_ctl::leftoversOfInterruptedRunsGo()
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("t"));
    QCOMPARE(ctl({QStringLiteral("makedb"), home}).code, 0);
    const QString backups = dir.filePath(QStringLiteral("备份"));
    QVERIFY(QDir().mkpath(backups));
    auto touch = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    // The names follow one pattern: a dot, the target's name, the kind of work, a hyphen, eight
    // hexadecimal digits and .tmp. The first four lie in the program folder, the last, at index 4,
    // in the backup folder.
    const QStringList left{home + QStringLiteral("/.默认.mdb.restore-0a1b2c3d.tmp"),
                           home + QStringLiteral("/.默认.mdb.restore-0a1b2c3d.tmp-journal"),
                           home + QStringLiteral("/.old_默认.mdb.old-11112222.tmp"),
                           home + QStringLiteral("/.jjgz.ini.ini-aaaabbbb.tmp"),
                           backups + QStringLiteral("/.b.mdb.backup-99998888.tmp")};
    for (const QString &f : left)
        QVERIFY(touch(f));
    // One held by a run that is still writing it (this process), and files of the clerk's own.
    const QString held = home + QStringLiteral("/.默认.mdb.restore-feedbeef.tmp");
    // These look similar but miss the pattern; the last has a single digit after the hyphen
    // instead of eight. They must survive the clearing in both folders.
    const QStringList own{home + QStringLiteral("/备份.tmp"), home + QStringLiteral("/.hidden.tmp"),
                          backups + QStringLiteral("/.b.mdb.backup-1.tmp")};
    for (const QString &f : own)
        QVERIFY(touch(f));
    QVERIFY(touch(held));
    // The lock is an flock on this descriptor, for which read access is enough. It belongs to this
    // opening of the file, so the child, which opens the file itself, finds it taken and leaves
    // the file alone.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(flock(fd, LOCK_EX | LOCK_NB), 0);
    const QStringList as{"--home", home, "--operator", "系统管理员"};
    QCOMPARE(ctl(as + QStringList{"archive", "--count"}, QString("")).code, 0);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(!QFile::exists(left[i]), qPrintable(left[i]));
    QVERIFY(QFile::exists(held));
    // The next backup into a folder clears what an interrupted one left there.
    QVERIFY(QFile::exists(left[4]));
    QCOMPARE(ctl(as + QStringList{"backup", "--to", backups + QStringLiteral("/b.mdb")}, QString("")).code, 0);
    QVERIFY(!QFile::exists(left[4]));
    for (const QString &f : own)
        QVERIFY2(QFile::exists(f), qPrintable(f));
    ::close(fd);
    QCOMPARE(ctl(as + QStringList{"archive", "--count"}, QString("")).code, 0);
    QVERIFY(!QFile::exists(held));
    // The configuration rewritten keeps its permissions and leaves nothing beside it.
    QFile::setPermissions(home + QStringLiteral("/jjgz.ini"), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(ctl(as + QStringList{"restore", "--from", backups + QStringLiteral("/b.mdb"), "--yes"}, QString("")).code, 0);
    // QFile reports the rights of the current user beside those of the owner, so the two owner
    // bits set above come back with the matching user bits. The mask keeps the owner, user, group
    // and other fields, so rights added for others would show.
    QCOMPARE(int(QFile::permissions(home + QStringLiteral("/jjgz.ini"))) & 0x77ff, int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    // The eight question marks stand for the random part of the name, so the clerk's .hidden.tmp,
    // which has no hyphen, is not counted.
    QCOMPARE(QDir(home).entryList({QStringLiteral(".*-????????.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A month's special additional deductions from a CSV: all rows or none, each
// refused row named with its reason; a file that cannot be taken exits 2.
void tst_ctl::specialDeductionsImport()
{
    auto write = [this](const QString &name, const QByteArray &bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    };
    // Joins the month's rows into one string, ordered by employee, so one comparison covers which
    // rows exist and what they hold. An amount is in 1/10000 yuan, so 2000 appears as 20000000.
    auto rows = [this] {
        QSqlQuery q(acc());
        QStringList out;
        if (q.exec(QStringLiteral("select zgbh || ':' || znjy || ',' || sylr || ',' || zfzj || ',' || dbyl from zxfjkc where ny = '202403' order by zgbh")))
            while (q.next())
                out << q.value(0).toString();
        return out.join(u' ');
    };
    const QStringList base{"--home", m_home, "--operator", "系统管理员", "deductions", "--ym", "202403", "--from"};
    // Puts several awkward forms into a valid file: a byte order mark, CRLF line ends, a quoted
    // amount with a thousands separator and empty cells, which are stored as 0.
    const QString good = write(QStringLiteral("good.csv"), QByteArray("\xEF\xBB\xBF") + QStringLiteral(
        "职工编号,子女教育,赡养老人,大病医疗\r\n001,2000,3000,\r\n002,\"1,000\",,500.5\r\n").toUtf8());
    Run r = ctl(base + QStringList{good}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("已导入2名职工202403的专项附加扣除")), qPrintable(r.err));
    QCOMPARE(rows(), QStringLiteral("001:20000000,30000000,0,0 002:10000000,0,0,5005000"));
    // Refused rows: each named, nothing written.
    const QString bad = write(QStringLiteral("bad.csv"), QStringLiteral(
        "职工编号,子女教育,住房租金\n001,abc,\n999,100,\n002,,-5\n001,1,\n").toUtf8());
    r = ctl(base + QStringList{bad}, QStringLiteral("secret"));
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("第2行 001: 子女教育“abc”不是正确的金额")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("第3行 999: 职工编号不存在")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("第4行 002: 住房租金不能为负数")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("3行有错误，没有导入任何记录")), qPrintable(r.err));
    QCOMPARE(rows(), QStringLiteral("001:20000000,30000000,0,0 002:10000000,0,0,5005000"));
    // Files that cannot be taken: no title row, not UTF-8, none at all.
    for (const QByteArray &bytes : {QByteArray("001,2000\n"), QByteArray("\xD6\xB0\xB9\xA4\xB1\xE0\xBA\xC5,x\n001,2000\n")}) {
        r = ctl(base + QStringList{write(QStringLiteral("odd.csv"), bytes)}, QStringLiteral("secret"));
        QCOMPARE(r.code, 2);
    }
    r = ctl(base + QStringList{m_dir.filePath(QStringLiteral("none.csv"))}, QStringLiteral("secret"));
    QCOMPARE(r.code, 2);
    // A second file for the month renews the rows of its employees only.
    r = ctl(base + QStringList{write(QStringLiteral("again.csv"), QStringLiteral("职工编号,住房租金\n001,1500\n").toUtf8())},
            QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    // The row of 001 is replaced as a whole: the new file has only the rent, so the two amounts
    // imported earlier become 0. Employee 002 is not in the file and keeps its amounts.
    QCOMPARE(rows(), QStringLiteral("001:0,0,15000000,0 002:10000000,0,0,5005000"));
    // Without the command's grant: refused.
    r = ctl({"--home", m_home, "--operator", "查询员", "deductions", "--ym", "202403", "--from", good}, QString());
    QCOMPARE(r.code, 3);
}

// The published example through jjgzctl: 30,000 a month from January (a
// fixed wage in the monthly tables), contributions 4,500 (a base of 30,000 at
// 8 % + 2 % + 0 % + 5 %) and 2,000 of special additional deductions a month:
// 555.00, 625.00 and 1,850.00 withheld.
void tst_ctl::taxWithheldByTheCumulativeMethod()
{
    // The account file as the earlier commands (a restore among them) left it.
    Engine::closeConnection(QStringLiteral("acc"));
    QString error;
    QVERIFY2(succeeded(Engine::openFile(QStringLiteral("acc"), m_home + QStringLiteral("/jjgz.mdb"), Config::databasePassword()), &error),
             qPrintable(error));
    QSqlQuery q(acc());
    for (const char *s : {"insert into gzdmb(dm, mc, kk, autocal) values ('A01', '基本工资', 0, 0)",
                          "insert into zgqk(bh, xm, cjdm, gzsj, sfzh) values ('005', '王五', '01', '2020-05-01 00:00:00', '11010519491231002X')",
                          "insert into gdgz(zgbh, gzxmdm, je) values ('005', 'A01', 300000000)",
                          "delete from gssz",
                          "insert into gssz(kcbz, ylbl, yibl, sybl, gjjbl) values (1, 800, 200, 0, 500)",
                          "insert into zgjs(zgbh, jfjs, cb) values ('005', 300000000, 1)",
                          "insert into zxfjkc(zgbh, ny, znjy) values ('005', '202201', 20000000), ('005', '202202', 20000000), ('005', '202203', 20000000)"})
        QVERIFY2(q.exec(QString::fromUtf8(s)), s);
    // The tables of all three months are made before the tax is asked for, as the wage they hold
    // is the income taxed.
    for (const char *ym : {"202201", "202202", "202203"}) {
        const Run made = ctl({"--home", m_home, "--operator", "系统管理员", "monthly", "--ym", ym}, QStringLiteral("secret"));
        QVERIFY2(made.code == 0, qPrintable(made.err));
    }
    const QStringList expected{QStringLiteral("555.00"), QStringLiteral("625.00"), QStringLiteral("1850.00")};
    // January: 30,000 - 5,000 - 4,500 - 2,000 = 18,500 at 3 % gives 555.00. February: 37,000 at 10
    // % less 2,520 is 1,180.00, minus the 555.00 withheld gives 625.00. March: 55,500 at 10 % less
    // 2,520 is 3,030.00, minus 1,180.00 gives 1,850.00.
    for (int m = 1; m <= 3; ++m) {
        const Run r = ctl({"--home", m_home, "--operator", "系统管理员", "tax", "--ym", QStringLiteral("20220%1").arg(m)}, QStringLiteral("secret"));
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("职工编号,姓名,身份证号,本期收入,累计收入,累计减除费用,累计专项扣除,累计专项附加扣除,"
                                               "累计应纳税所得额,预扣率,速算扣除数,累计应纳税额,累计已预扣税额,本期应预扣税额"));
        QString line;
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("005,")))
                line = l;
        // Splitting at each comma works for this row because none of its fields contains one; the
        // quoted name of 001 would break into two cells. The 14 cells match the titles checked
        // above.
        const QStringList cells = line.split(u',');
        QVERIFY2(cells.size() == 14, qPrintable(r.out + r.err));
        QCOMPARE(cells.last(), expected[m - 1]);
        if (m == 3)
            QCOMPARE(line, QStringLiteral("005,王五,11010519491231002X,30000.00,90000.00,15000.00,13500.00,6000.00,55500.00,10%,"
                                          "2520.00,3030.00,1180.00,1850.00"));
    }
    // The table of March as the command prints it ends at the net.
    const Run shown = ctl({"--home", m_home, "--operator", "系统管理员", "monthly", "--ym", "202203", "--show"}, QStringLiteral("secret"));
    QCOMPARE(shown.code, 0);
    const QStringList header = shown.out.section(u'\n', 0, 0).split(u',');
    QCOMPARE(header.mid(header.indexOf(QStringLiteral("应发合计"))),
             (QStringList{"应发合计", "养老保险", "医疗保险", "失业保险", "住房公积金", "个人所得税", "实发合计"}));
    QString march;
    for (const QString &l : shown.out.split(u'\n'))
        if (l.startsWith(QLatin1String("005,")))
            march = l;
    // The net is 30,000.00 - 2,400.00 - 600.00 - 0.00 - 1,500.00 - 1,850.00 = 23,650.00, with the
    // tax equal to what the tax command gave for March.
    QVERIFY2(march.endsWith(QStringLiteral(",30000.00,-2400.00,-600.00,0.00,-1500.00,-1850.00,23650.00")), qPrintable(shown.out));
    // Without the sheet's grant: refused.
    QCOMPARE(ctl({"--home", m_home, "--operator", "查询员", "tax", "--ym", "202203"}, QString()).code, 3);
}

// Runs the slots without a GUI application. The moc output is included after it because the class
// with Q_OBJECT is declared in a .cpp file. Slots defined further down still run in the class's
// order, not in the order of their bodies.
QTEST_GUILESS_MAIN(tst_ctl)
#include "tst_ctl.moc"

// Slips, bank file and reversal of one batch from the command line, each
// under its own grant.
void tst_ctl::batchCommands()
{
    QSqlQuery q(acc());
    // Builds batch R1 by hand, as paid: one work record of 2 x 50000 = 10.00 for 001 and a
    // deduction of 1.00 for 002. At this point 002 has no bank account; bankFilesAreSentOnce,
    // which runs later, gives it one.
    for (const char *s : {"insert into bank(id, name) values ('B9', '农业银行')",
                          "update zgqk set bank = 'B9', xykh = '6228480000000000001' where bh = '001'",
                          "insert into jjgzl(zgxh, pmdm, sl, dj, gzrq, yxbz, pc) values (1, 'P1', 2, 50000, '2023-01-05 00:00:00', 0, 'R1')",
                          "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('001', '张,三', '01', 100000, 0, 0, 'R1', '202301')",
                          "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('002', '李四', '02', 0, 0, -10000, 'R1', '202301')"})
    {
        const auto scope = payoutRowsScope(QString::fromUtf8(s), QStringLiteral("acc"));
        QVERIFY2(q.exec(QString::fromUtf8(s)), s);
    }
    const QStringList as{"--home", m_home, "--operator", "系统管理员"};
    const QString pdf = m_dir.filePath(QStringLiteral("slips.pdf"));
    Run r = ctl(as + QStringList{"slips", "--batch", "R1", "--out", pdf}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    // Two slips that add up to 10.00 - 1.00 = 9.00. The text taken from the PDF shows each
    // employee once.
    QCOMPARE(r.out, QStringLiteral("2,9.00\n"));
    const QString slips = pdfText(pdf);
    QCOMPARE(slips.count(QStringLiteral("职工编号:001")), 1);
    QCOMPARE(slips.count(QStringLiteral("职工编号:002")), 1);

    const QString csv = m_dir.filePath(QStringLiteral("bank.csv"));
    r = ctl(as + QStringList{"bankfile", "--batch", "R1", "--out", csv}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    // One payment of 10.00, since 002 cannot be paid through a bank. The batch total differs from
    // this by the -1.00, which is why the employee left out is named on standard error.
    QCOMPARE(r.out, QStringLiteral("1,10.00\n"));
    QVERIFY(r.err.contains(QStringLiteral("002 李四 -1.00 没有银行帐号")));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as bytes, which also fixes the encoding, the quoting of the name and the CRLF at
    // the end of the line.
    QVERIFY(f.readAll().contains("1,001,\"\xE5\xBC\xA0,\xE4\xB8\x89\",\xE5\x86\x9C\xE4\xB8\x9A\xE9\x93\xB6\xE8\xA1\x8C,6228480000000000001,10.00\r\n"));

    // Without the grant nothing is reversed.
    r = ctl({"--home", m_home, "--operator", "查询员", "reverse", "--batch", "R1", "--reason", "错"}, QString(""));
    QCOMPARE(r.code, 3);
    QVERIFY(r.err.contains(QStringLiteral("ActionCxgzff")));
    QCOMPARE(count("select count(*) from sfgzb where pc = 'R1'"), 2);

    r = ctl(as + QStringList{"reverse", "--batch", "R1", "--reason", "批次发错"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    // The line gives the batch, its two pay rows, the one work record set free and the total. The
    // checks below follow each of these into the database: rows gone, record open again without a
    // batch, and one log entry with operator and reason.
    QCOMPARE(r.out, QStringLiteral("R1,2,1,9.00\n"));
    QCOMPARE(count("select count(*) from sfgzb where pc = 'R1'"), 0);
    QCOMPARE(count("select count(*) from jjgzl where pc is null and yxbz = true and gzrq = '2023-01-05 00:00:00'"), 1);
    QCOMPARE(count("select count(*) from ffcxjl where pc = 'R1' and czr = '系统管理员' and yy = '批次发错'"), 1);
    // Twice: there is nothing left to reverse.
    r = ctl(as + QStringList{"reverse", "--batch", "R1", "--reason", "批次发错"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("没有这个发放批次!")));
    // What was reversed can still be printed: the slips of the reversal.
    const QString reversedPdf = m_dir.filePath(QStringLiteral("reversed.pdf"));
    r = ctl(as + QStringList{"slips", "--reversed", "R1", "--out", reversedPdf}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("2,9.00\n"));
    QVERIFY(pdfText(reversedPdf).contains(QStringLiteral("批次R1(已于")));
}

// No output is written over a database, the configuration or a delivered
// template, however the file is named: refused with exit 1, the file as it was.
void tst_ctl::outputsNeverReplaceTheProgramsFiles_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("target");
    const QStringList slips{"slips", "--batch", "R9"};
    const QStringList bank{"bankfile", "--batch", "R9"};
    const QStringList tickets{"tickets", "--from", "2024-03-01", "--to", "2024-03-31"};
    // Three commands and seven targets give 21 rows. The last three targets are other names of the
    // account file: a detour through a folder, a symbolic link and a hard link. Batch R9 exists
    // nowhere, so the message about the target shows that this check speaks first.
    for (const auto &[name, command] : {std::pair{"slips", slips}, std::pair{"bankfile", bank}, std::pair{"tickets", tickets}})
        for (const char *target : {"jjgz.mdb", "db.mdb", "jjgz.ini", "记工票模板.xls", "sub/../jjgz.mdb", "link.mdb", "hard.mdb"})
            QTest::newRow(qPrintable(QStringLiteral("%1 onto %2").arg(QLatin1String(name), QString::fromUtf8(target))))
                << command << QString::fromUtf8(target);
}

void tst_ctl::outputsNeverReplaceTheProgramsFiles()
{
    QFETCH(QStringList, command);
    QFETCH(QString, target);
    // The folder has to exist for "sub/.." to resolve. The folder and both links stay in the home,
    // so in later rows these calls find them in place and their results are not looked at.
    QDir(m_home).mkpath(QStringLiteral("sub"));
    // Another name of the account file: a symbolic and a hard link.
    QFile::link(m_home + QStringLiteral("/jjgz.mdb"), m_home + QStringLiteral("/link.mdb"));
    ::link(QFile::encodeName(m_home + QStringLiteral("/jjgz.mdb")).constData(), QFile::encodeName(m_home + QStringLiteral("/hard.mdb")).constData());
    const QString path = m_home + u'/' + target;
    // Resolves the detour and the symbolic link to the file itself. A hard link is a full name of
    // its own and stays as it is, but reading it gives the same content.
    const QString real = QFileInfo(path).canonicalFilePath();
    QFile before(real);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray sum = QCryptographicHash::hash(before.readAll(), QCryptographicHash::Sha256);
    before.close();
    // The bank file's extension is checked too: the databases are no .csv.
    const Run r = ctl(QStringList{"--home", m_home, "--operator", "系统管理员"} + command + QStringList{"--out", path}, QStringLiteral("secret"));
    // A wrong extension alone would end with exit code 2, as bankFilesAreSentOnce shows; code 1
    // with this message means that the program's own file was recognised before that.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("不能输出到程序自己的文件")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QFile after(real);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(after.readAll(), QCryptographicHash::Sha256), sum);
}

// A bank file is recorded; a batch already written (by itself or inside a
// month's table) is written again only with --again, naming the earlier file.
void tst_ctl::bankFilesAreSentOnce()
{
    QSqlQuery q(acc());
    // The pay row of 123400 units is 12.34 yuan. The batch label equals the month, so the same
    // batch can be asked for by --batch and reached again through the month's table.
    for (const char *s : {"insert into bank(id, name) values ('B8', '工商银行')",
                          "update zgqk set bank = 'B8', xykh = '6222000000000000002' where bh = '002'",
                          "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny) values ('002', '李四', '02', 123400, 0, 0, '202302', '202302')"})
    {
        const auto scope = payoutRowsScope(QString::fromUtf8(s), QStringLiteral("acc"));
        QVERIFY2(q.exec(QString::fromUtf8(s)), s);
    }
    const QStringList as{"--home", m_home, "--operator", "系统管理员"};
    const QString first = m_dir.filePath(QStringLiteral("代发1.csv"));
    const QString second = m_dir.filePath(QStringLiteral("代发2.xls"));
    // Another extension: refused before anything is written.
    const QString text = m_dir.filePath(QStringLiteral("代发.txt"));
    Run r = ctl(as + QStringList{"bankfile", "--batch", "202302", "--out", text}, QStringLiteral("secret"));
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("银行代发文件只能是CSV")));
    QVERIFY(!QFile::exists(text));
    r = ctl(as + QStringList{"bankfile", "--batch", "202302", "--out", first}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("1,12.34\n"));
    // The file leaves two traces: one row in yhdfjl with the number of people, the amount and the
    // operator, and one in yhdfpc for the batch it pays. The refusals below rest on these.
    QCOMPARE(count("select count(*) from yhdfjl where pc = '202302' and rs = 1 and je = 123400 and czr = '系统管理员'"), 1);
    QCOMPARE(count("select count(*) from yhdfpc where pc = '202302'"), 1);
    // The same batch again: refused, naming the first file; nothing written.
    r = ctl(as + QStringList{"bankfile", "--batch", "202302", "--out", second}, QStringLiteral("secret"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("批次202302：") + QDir::toNativeSeparators(first)), qPrintable(r.err));
    QVERIFY(!QFile::exists(second));
    // The month's table holds the batch: its bank file would pay it again.
    r = ctl(as + QStringList{"monthly", "--ym", "202302", "--with-piece"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    r = ctl(as + QStringList{"bankfile", "--ym", "202302", "--out", second}, QStringLiteral("secret"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("批次202302：")), qPrintable(r.err));
    // Asked for on purpose: written and recorded with the batches it pays.
    r = ctl(as + QStringList{"bankfile", "--ym", "202302", "--out", second, "--again"}, QStringLiteral("secret"));
    QCOMPARE(r.code, 0);
    QVERIFY(QFile::exists(second));
    QCOMPARE(count("select count(*) from yhdfjl where ny = '202302' and pc is null"), 1);
    // One row from the first file and one from the month's file, which pays the same batch. In
    // yhdfjl the month's file is entered under ny with no single batch.
    QCOMPARE(count("select count(*) from yhdfpc where pc = '202302'"), 2);
    // And a month already sent is refused by month as well.
    r = ctl(as + QStringList{"bankfile", "--ym", "202302", "--out", first}, QStringLiteral("secret"));
    QCOMPARE(r.code, 1);
    // The message names the month's table here, no longer just the batch, because by now a file
    // for the month itself is on record.
    QVERIFY(r.err.contains(QStringLiteral("202302月工资表：")));
}
