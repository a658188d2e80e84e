// The pay-out on an account set on a PostgreSQL server, as the program and
// jjgzctl run it there: the same batch as on the account file for the same
// records; a record entered by another copy of the program during the run is
// neither summed nor stamped; a second pay-out started meanwhile waits for the
// first and pays only what is left; nothing is paid twice. Runs against the
// private test server the test command starts (JJGZ_TEST_PG_HOST).
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataSet.h"
#include "datastore/Delivery.h"
#include "datastore/Engine.h"
#include "datastore/ServerDb.h"
#include "payroll/PayRun.h"
#include "payroll/TZg.h"
#include "shell/Backup.h"
#include "shell/TAccount.h"
#include "shell/LoginRules.h"
#include "datastore/ScriptedPrompt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <thread>

namespace {

const QDateTime Day5(QDate(2024, 3, 5), QTime(0, 0));
const QDateTime Day6(QDate(2024, 3, 6), QTime(0, 0));

QStringList rows(const QString &connection, const QString &sql)
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
        out << cells.join(u'|');
    }
    return out;
}

bool exec(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// The same work on whichever account set the data module has open: two
// employees, piece records through the entry's own call, an hour record and a
// deduction.
void enterWork()
{
    const QString acc = TDataModule1::ADOConnection1;
    QVERIFY(exec(acc, QStringLiteral("insert into chejian(dm, mc) values ('01', '裁剪车间')")));
    QVERIFY(exec(acc, QStringLiteral("insert into pinming(dm, mc) values ('P1', '衬衫')")));
    QVERIFY(exec(acc, QStringLiteral("insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01'), ('002', '李四', '01')")));
    QVERIFY(exec(acc, QStringLiteral("insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz) values (1, '01', '2024-03-05 00:00:00', 7.5, 120000)")));
    QVERIFY(exec(acc, QStringLiteral("insert into kkjb(zgxh, cjdm, gzrq, je) values (2, '01', '2024-03-05 00:00:00', -50000)")));
    TZg z;
    z.bh = QStringLiteral("001");
    QVERIFY(z.GetZgxx());
    QVERIFY(z.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("录入员"),
                         Day5, 10, 0.35));
    QVERIFY(z.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("录入员"),
                         Day6, 2.5, 1.2345));
    TZg w;
    w.bh = QStringLiteral("002");
    QVERIFY(w.GetZgxx());
    QVERIFY(w.ist_a_jjgz(QStringLiteral("JH1"), QStringLiteral("P1"), QStringLiteral("A"), QStringLiteral("01"), QStringLiteral("录入员"),
                         Day6, 3, 0.35));
}

// Waits until at least n other connections wait for the account set's turn
// of writers (false if that does not happen within a minute).
bool waitersOnTheTurn(int n)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < WaitCeilingMs) {
        QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
        if (q.exec(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and not granted "
                                  "and objid::bigint = 1785358202 and database = (select oid from pg_database where datname = current_database())"))
            && q.next() && q.value(0).toInt() >= n)
            return true;
        QThread::msleep(20);
    }
    return false;
}

PayRun::Payout payAll(const QString &yearMonth)
{
    PayRun::startSelection();
    TZg().xzqbzg();
    return PayRun::payout(PayRun::selection(), PayRun::Period::allValid(), 2, yearMonth);
}

} // namespace

class tst_serverpayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sameBatchAsOnTheFile();
    void copiesEnteringAndPayingAtOnce();
    void monthlyTableMadeOnce();
    void lostServerIsToldOnce();
    void killedClientLeavesNoLocks();
    void backupAndRestoreOnTheServer();
    void listsAndEditsOnTheServer();
    void accountSetsOnTheServer();

private:
    // A program folder on the test server: made, configured and opened.
    void openServerFolder();

    QTemporaryDir m_dir;
    Config::DbServer m_server;
    std::unique_ptr<TDataModule1> m_dm;
};

void tst_serverpayout::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("JJGZ_TEST_PG_HOST"), "JJGZ_TEST_PG_HOST is set by the test command's server fixture");
}

void tst_serverpayout::openServerFolder()
{
    m_server.host = testServerHost();
    m_server.user = QStringLiteral("jjgz");
    m_server.name = QStringLiteral("p") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString folder = m_dir.filePath(m_server.name);
    QString error;
    QVERIFY2(succeeded(Delivery::makeServerDatabases(m_server), &error), qPrintable(error));
    QVERIFY2(succeeded(Delivery::makeServerProgramFolder(folder, m_server), &error), qPrintable(error));
    AppContext &g = Globals();
    g.programFolder = folder + u'/';
    QVERIFY(Config::ReadConfig());
    QVERIFY(Config::usesServer());
    m_dm = std::make_unique<TDataModule1>();
    QVERIFY2(succeeded(m_dm->openSystem(g.programFolder + QLatin1String(Delivery::SystemDbName)), &error), qPrintable(error));
    QVERIFY2(succeeded(m_dm->openAccount(Config::resolvePath(g.accountFile)), &error), qPrintable(error));
    QCOMPARE(QSqlDatabase::database(TDataModule1::ADOConnection1, false).driverName(), QStringLiteral("QPSQL"));
    QCOMPARE(LoginRules::check(QStringLiteral("系统管理员"), QString()), LoginRules::Result::Ok);
}

void tst_serverpayout::cleanup()
{
    m_dm.reset();
    if (!m_server.name.isEmpty()) {
        QString error;
        succeeded(ServerDb::drop(m_server, Delivery::serverAccountName(m_server.name)), &error);
        succeeded(ServerDb::drop(m_server, m_server.name), &error);
        m_server.name.clear();
    }
}

// The same records paid on the file and on the server: the same pay-out rows,
// the same records stamped with the same label.
void tst_serverpayout::sameBatchAsOnTheFile()
{
    QStringList onFile;
    QStringList stampedOnFile;
    {
        TestHome home;
        home.openDataModule();
        enterWork();
        const PayRun::Payout p = payAll(QStringLiteral("202403"));
        QVERIFY2(p.fatal.isEmpty(), qPrintable(p.fatal));
        QCOMPARE(p.paid, 2);
        onFile = rows(TDataModule1::ADOConnection1, QStringLiteral("select bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny from sfgzb order by bh"));
        stampedOnFile = rows(TDataModule1::ADOConnection1, QStringLiteral(
            "select 'p', xh, yxbz, pc from jjgzl union all select 't', xh, yxbz, pc from jsgzl "
            "union all select 'k', xh, yxbz, pc from kkjb order by 1, 2"));
    }
    openServerFolder();
    enterWork();
    const PayRun::Payout p = payAll(QStringLiteral("202403"));
    QVERIFY2(p.fatal.isEmpty(), qPrintable(p.fatal));
    QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join(u'\n')));
    QCOMPARE(p.paid, 2);
    QCOMPARE(p.label, QStringLiteral("202403"));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select bh, xm, cjdm, jjgz, jsgz, kkjb, pc, ny from sfgzb order by bh")),
             onFile);
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral(
                 "select 'p', xh, yxbz, pc from jjgzl union all select 't', xh, yxbz, pc from jsgzl "
                 "union all select 'k', xh, yxbz, pc from kkjb order by 1, 2")),
             stampedOnFile);
    // Paid once: a second run finds nothing left.
    const PayRun::Payout again = payAll(QStringLiteral("202403"));
    QCOMPARE(again.paid, 0);
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select count(*) from sfgzb")), QStringList{QStringLiteral("2")});
}

// Another copy of the program enters a record while the pay-out runs, and
// jjgzctl starts a second pay-out meanwhile: the first run pays what it saw,
// the second waits for it and pays only the new record; every record is paid
// exactly once and the batch totals add up to the records.
void tst_serverpayout::copiesEnteringAndPayingAtOnce()
{
    openServerFolder();
    enterWork();
    const QString account = Delivery::serverAccountName(m_server.name);
    QProcess second;
    bool secondWaited = false;
    bool entered = false;
    std::thread clerk;
    PayRun::payoutTestHook = [&] {
        // A clerk of another machine enters a record while the run is open:
        // the statement waits for the run's turn of writers.
        clerk = std::thread([&] {
            const QString name = QStringLiteral("clerk");
            QString error;
            if (succeeded(ServerDb::open(name, m_server, account), &error)) {
                exec(name, QStringLiteral("set lock_timeout = '60s'"));
                entered = exec(name, QStringLiteral("insert into jjgzl(zgxh, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                                    "values (2, 'P1', 'A', '01', '2024-03-06 00:00:00', 4, 10000, '录入员')"));
                QSqlDatabase::database(name, false).close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        QVERIFY(waitersOnTheTurn(1));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(JJGZCTL), {QStringLiteral("--home"), Globals().programFolder, QStringLiteral("--operator"),
                                               QStringLiteral("系统管理员"), QStringLiteral("payout"), QStringLiteral("--ym"),
                                               QStringLiteral("202403"), QStringLiteral("--all")});
        QVERIFY(second.waitForStarted());
        // The second pay-out waits for this one's turn too, behind the clerk.
        secondWaited = waitersOnTheTurn(2);
    };
    const PayRun::Payout first = payAll(QStringLiteral("202403"));
    PayRun::payoutTestHook = nullptr;
    if (clerk.joinable())
        clerk.join();
    QVERIFY(entered);
    QVERIFY2(first.fatal.isEmpty(), qPrintable(first.fatal));
    QCOMPARE(first.paid, 2);
    QVERIFY(secondWaited);
    QVERIFY(second.waitForFinished(WaitCeilingMs));
    QVERIFY2(second.exitCode() == 0, qPrintable(QString::fromUtf8(second.readAllStandardError())));
    // The first batch holds what it saw; the second only the clerk's record.
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select pc, bh, jjgz from sfgzb order by pc, bh")),
             (QStringList{QStringLiteral("202403|001|65900"), QStringLiteral("202403|002|10500"),
                          QStringLiteral("202403-1|002|40000")}));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select xh, yxbz, pc from jjgzl order by xh")),
             (QStringList{QStringLiteral("1|0|202403"), QStringLiteral("2|0|202403"), QStringLiteral("3|0|202403"),
                          QStringLiteral("4|0|202403-1")}));
}

// The server ends the pay-out's connection in the middle of the run: the run
// stops at once with the one message of a lost connection (no line per
// employee, no message box per employee), nothing is paid, and the clerk
// signs in again and pays without restarting the program.
void tst_serverpayout::lostServerIsToldOnce()
{
    openServerFolder();
    enterWork();
    ScriptedPrompt prompt;
    Ui::setPrompt(&prompt);
    const QString account = Delivery::serverAccountName(m_server.name);
    const QString pid = rows(TDataModule1::ADOConnection1, QStringLiteral("select pg_backend_pid()")).value(0);
    PayRun::payoutTestHook = [&] {
        const QString name = QStringLiteral("admin");
        QString error;
        if (succeeded(ServerDb::open(name, m_server, account), &error)) {
            // Ended, and gone before the run goes on (the signal is asynchronous).
            exec(name, QStringLiteral("select pg_terminate_backend(%1, 60000)").arg(pid));
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    };
    const PayRun::Payout lost = payAll(QStringLiteral("202403"));
    PayRun::payoutTestHook = nullptr;
    QCOMPARE(lost.fatal, QStringLiteral("与数据库服务器的连接已经中断，没有完成的操作没有保存，请重新登录。"));
    QVERIFY2(lost.errors.isEmpty(), qPrintable(lost.errors.join(u'\n')));
    QCOMPARE(lost.paid, 0);
    // At most the one message of the lost connection was shown.
    for (const QString &m : prompt.messages())
        QCOMPARE(m.section(u'\n', 0, 0), lost.fatal);
    QVERIFY(prompt.messages().size() <= 1);
    // Signed in again (the connection opened anew): nothing was paid, and the pay-out goes through.
    QString error;
    QVERIFY2(succeeded(m_dm->openAccount(Config::resolvePath(Globals().accountFile)), &error), qPrintable(error));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select count(*) from sfgzb")), QStringList{QStringLiteral("0")});
    const PayRun::Payout again = payAll(QStringLiteral("202403"));
    QVERIFY2(again.fatal.isEmpty(), qPrintable(again.fatal));
    QCOMPARE(again.paid, 2);
    Ui::setPrompt(nullptr);
}

// A program killed inside its pay-out holds nothing: its transaction is
// undone and the next pay-out pays at once. Every session of the program
// carries the timeouts that end a frozen client's transaction.
void tst_serverpayout::killedClientLeavesNoLocks()
{
    openServerFolder();
    enterWork();
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select current_setting('lock_timeout'), "
                                                               "current_setting('idle_in_transaction_session_timeout')")),
             QStringList{QStringLiteral("5s|2min")});
    const QStringList payout{QStringLiteral("--home"), Globals().programFolder, QStringLiteral("--operator"), QStringLiteral("系统管理员"),
                             QStringLiteral("payout"), QStringLiteral("--ym"), QStringLiteral("202403"), QStringLiteral("--all")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
    QProcess killed, next;
    next.setProcessEnvironment(env);
    killed.setProcessEnvironment(env);
    QVERIFY(startPausedAt(killed, QStringLiteral(JJGZCTL), payout, "payout-commit"));
    killed.kill();
    QVERIFY(killed.waitForFinished(WaitCeilingMs));
    next.start(QStringLiteral(JJGZCTL), payout);
    QVERIFY(next.waitForFinished(WaitCeilingMs));
    QVERIFY2(next.exitCode() == 0, qPrintable(QString::fromUtf8(next.readAllStandardError())));
    QCOMPARE(QString::fromUtf8(next.readAllStandardOutput()), QStringLiteral("pc=202403\n"));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select count(*) from sfgzb")), QStringList{QStringLiteral("2")});
}

// Two clerks make the same month's wage table at once (two real programs):
// the second waits for the first's turn, finds the table made and says so;
// the month holds one table, not two.
void tst_serverpayout::monthlyTableMadeOnce()
{
    openServerFolder();
    const QString acc = TDataModule1::ADOConnection1;
    QVERIFY(exec(acc, QStringLiteral("insert into gzdmb(dm, mc, kk, autocal) values ('A01', '基本工资', 0, 0)")));
    QVERIFY(exec(acc, QStringLiteral("insert into zgqk(bh, xm) values ('001', '张三'), ('002', '李四')")));
    QVERIFY(exec(acc, QStringLiteral("insert into gdgz(zgbh, gzxmdm, je) values ('001', 'A01', 15000000), ('002', 'A01', 12000000)")));
    const QStringList monthly{QStringLiteral("--home"), Globals().programFolder, QStringLiteral("--operator"), QStringLiteral("系统管理员"),
                              QStringLiteral("monthly"), QStringLiteral("--ym"), QStringLiteral("202403")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
    QProcess first, second;
    first.setProcessEnvironment(env);
    second.setProcessEnvironment(env);
    // The first has made its table and holds it, uncommitted.
    QVERIFY(startPausedAt(first, QStringLiteral(JJGZCTL), monthly, "monthly-make"));
    second.start(QStringLiteral(JJGZCTL), monthly);
    QVERIFY(waitersOnTheTurn(1));
    first.write("\n");
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(WaitCeilingMs) && second.waitForFinished(WaitCeilingMs));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("本月工资表已经由其他操作员制作，请重新查看!")),
             "the second make says the table was made meanwhile");
    QCOMPARE(rows(acc, QStringLiteral("select zgbh, je from ygzffb where ny = '202403' and gzxmdm = 'A01' order by zgbh")),
             (QStringList{QStringLiteral("001|15000000"), QStringLiteral("002|12000000")}));
}

// The backup is the server's archive of the account set; the restore brings it
// back into a new database that takes the set's place, keeping the replaced
// one; a file that is no archive changes nothing.
void tst_serverpayout::backupAndRestoreOnTheServer()
{
    openServerFolder();
    enterWork();
    QCOMPARE(payAll(QStringLiteral("202403")).paid, 2);
    ScriptedPrompt prompt;
    // A server's backup is its archive: named and filtered so, proposed in the program folder.
    QCOMPARE(Backup::proposedName(QStringLiteral("一厂"), QDate(2024, 3, 5)), QStringLiteral("一厂的备份20240305.dump"));
    QCOMPARE(Backup::fileFilter(), QStringLiteral("备份文件 (*.dump)"));
    QCOMPARE(Backup::proposedFolder(), Globals().programFolder);
    const QString archive = m_dir.filePath(QStringLiteral("backup.dump"));
    QCOMPARE(Backup::backupTo(archive, false), Backup::BackupResult::Done);
    QVERIFY(QFileInfo(archive).size() > 1000);
    QCOMPARE(Backup::backupTo(archive, false), Backup::BackupResult::Exists);
    const QString before = Delivery::serverAccountName(m_server.name);
    QVERIFY(exec(TDataModule1::ADOConnection1, QStringLiteral("insert into jjgzl(zgxh, gzrq, sl, dj) values (1, '2024-03-09 00:00:00', 1, 1)")));

    // Not an archive: refused, the account set unchanged.
    const QString notArchive = m_dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notArchive);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    bool restored = true;
    QCOMPARE(Backup::Restore(notArchive, [] { return true; }, &restored), Backup::RestoreOutcome::Stay);
    QVERIFY(!restored);
    QVERIFY(prompt.messages().last().startsWith(QStringLiteral("数据恢复失败，当前数据没有改变。不是数据库服务器的备份文件")));
    QCOMPARE(Globals().accountFile, before);

    // Another program inside its work on the account set: the restore is refused and changes nothing.
    QString error;
    const QString other = QStringLiteral("other-program");
    QVERIFY2(succeeded(ServerDb::open(other, m_server, before), &error), qPrintable(error));
    QVERIFY(exec(other, QStringLiteral("begin")));
    QVERIFY(exec(other, QStringLiteral("select count(*) from jjgzl")));
    QCOMPARE(Backup::Restore(archive, [] { return true; }, &restored), Backup::RestoreOutcome::Stay);
    QVERIFY(!restored);
    QCOMPARE(prompt.messages().last(), QStringLiteral("数据库正被其他用户使用，没有恢复，当前数据没有改变。请其他用户退出(或者等正在进行的发放完成)后再恢复。"));
    QCOMPARE(rows(other, QStringLiteral("select count(*) from jjgzl")), QStringList{QStringLiteral("4")});
    QVERIFY(exec(other, QStringLiteral("rollback")));
    QCOMPARE(valueKept(Backup::replacedData(), &error), QStringList());

    // Idle, it is disconnected: the restore goes through under the account set's own name.
    const Backup::RestoreOutcome outcome = Backup::Restore(archive, [] { return true; }, &restored);
    QVERIFY2(outcome == Backup::RestoreOutcome::EndProgram, qPrintable(prompt.messages().join(u'\n')));
    QVERIFY(restored);
    QCOMPARE(prompt.messages().last(), QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件"));
    const QStringList replaced = valueKept(Backup::replacedData(), &error);
    QCOMPARE(replaced.size(), 1);
    QVERIFY(replaced.first().startsWith(before.left(38) + QStringLiteral("_old_")));
    QVERIFY(prompt.messages().value(prompt.messages().size() - 2).startsWith(QStringLiteral("被替换的帐套数据库保留为") + replaced.first()));
    // Every program folder keeps naming the same database: nothing to rewrite.
    QCOMPARE(Globals().accountFile, before);
    QCOMPARE(Config::readValue(QStringLiteral("Account"), QStringLiteral("File")), before);
    QCOMPARE(rows(TDataModule1::ADOConnection2, QStringLiteral("select filename from zt")), QStringList{before});
    // The other program is told at its next statement, before it writes anything.
    {
        QSqlQuery q(QSqlDatabase::database(other, false));
        QVERIFY(!q.exec(QStringLiteral("insert into jjgzl(zgxh, gzrq, sl, dj) values (1, '2024-03-10 00:00:00', 1, 1)")));
        QCOMPARE(DbFailure::of(q).message(), QStringLiteral("与数据库服务器的连接已经中断，没有完成的操作没有保存，请重新登录。"));
    }
    QSqlDatabase::database(other, false).close();
    QSqlDatabase::removeDatabase(other);
    // The replaced database takes no connection any more and is not offered as an account set.
    QVERIFY(!succeeded(ServerDb::open(other, m_server, replaced.first()), &error));
    QVERIFY(!valueKept(TAccount::ServerSets(), &error).contains(replaced.first()));
    QVERIFY(valueKept(TAccount::ServerSets(), &error).contains(before));
    QSqlDatabase::removeDatabase(other);
    // Opened as the program opens it next time: the data of the backup, paid records as they were.
    QVERIFY2(succeeded(m_dm->openAccount(Config::resolvePath(Globals().accountFile)), &error), qPrintable(error));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select xh, yxbz, pc from jjgzl order by xh")),
             (QStringList{QStringLiteral("1|0|202403"), QStringLiteral("2|0|202403"), QStringLiteral("3|0|202403")}));
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("select year(gzrq), now() > '2000' from jjgzl where xh = 1")),
             QStringList{QStringLiteral("2024|true")});
    QCOMPARE(rows(TDataModule1::ADOConnection1, QStringLiteral("update jjgzl set sl = 1 where xh = 1")).value(0).contains(QLatin1String("jjgz:paid-record")), true);
    // The command line lists what was kept, for the administrator to drop.
    QProcess list;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
    list.setProcessEnvironment(env);
    list.start(QStringLiteral(JJGZCTL), {QStringLiteral("--home"), Globals().programFolder, QStringLiteral("--operator"),
                                         QStringLiteral("系统管理员"), QStringLiteral("replaced")});
    QVERIFY(list.waitForFinished(WaitCeilingMs));
    QCOMPARE(list.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(list.readAllStandardOutput()), replaced.first() + u'\n');
    QVERIFY(succeeded(ServerDb::drop(m_server, replaced.first()), &error));
}

// The screens' data sets on a server: a condition, footer sums, a sort and a
// locate over a view; a table without a key written back row by row (insert,
// edit, delete); a view written through its triggers; mixed-case names.
void tst_serverpayout::listsAndEditsOnTheServer()
{
    openServerFolder();
    enterWork();
    const QString acc = TDataModule1::ADOConnection1;
    DataSet list(acc);
    list.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    list.setReadOnly(true);
    list.setCondition(QStringLiteral("有效标志 = true and 操作人 = ?"), {QStringLiteral("录入员")});
    list.sumWithCount({QStringLiteral("数量"), QStringLiteral("金额")});
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QCOMPARE(list.recordCount(), 3);
    QCOMPARE(list.aggregate(QStringLiteral("sum"), QStringLiteral("数量")).toDouble(), 15.5);
    QCOMPARE(list.aggregate(QStringLiteral("sum"), QStringLiteral("金额")).toDouble(), 35000.0 + 30862.5 + 10500.0);
    list.setSort(QStringLiteral("姓名"), Qt::DescendingOrder);
    QCOMPARE(list.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    QCOMPARE(list.value(2, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
    QVERIFY(list.locate(QStringLiteral("职工编号"), QStringLiteral("002")));
    QCOMPARE(list.currentRow(), 0);

    // A table without a key: rows found again by their address on the server.
    DataSet absences(acc);
    absences.setTable(QStringLiteral("cqb"));
    QVERIFY2(absences.open(), qPrintable(absences.lastError()));
    QVERIFY(absences.insert());
    absences.setFieldValue(QStringLiteral("zgbh"), QStringLiteral("001"));
    absences.setFieldValue(QStringLiteral("rq"), QStringLiteral("2024-03-05 00:00:00"));
    absences.setFieldValue(QStringLiteral("lx"), QStringLiteral("事假"));
    absences.setFieldValue(QStringLiteral("ts"), 1);
    QVERIFY2(absences.post().ok(), qPrintable(absences.lastError()));
    QVERIFY(absences.insert());
    absences.setFieldValue(QStringLiteral("zgbh"), QStringLiteral("002"));
    absences.setFieldValue(QStringLiteral("ts"), 2);
    QVERIFY2(absences.post().ok(), qPrintable(absences.lastError()));
    QVERIFY(absences.locate(QStringLiteral("zgbh"), QStringLiteral("001")));
    QVERIFY(absences.setFieldValue(QStringLiteral("ts"), 3));
    QVERIFY2(absences.post().ok(), qPrintable(absences.lastError()));
    QVERIFY(absences.setFieldValue(QStringLiteral("ts"), -1));
    QVERIFY(!absences.post().ok());
    QCOMPARE(absences.lastError(), QStringLiteral("天(次)数的内容不符合要求，没有保存!"));
    absences.cancel();
    QCOMPARE(rows(acc, QStringLiteral("select zgbh, ts from cqb order by zgbh")),
             (QStringList{QStringLiteral("001|3"), QStringLiteral("002|2")}));
    QVERIFY(absences.locate(QStringLiteral("zgbh"), QStringLiteral("002")));
    QVERIFY(absences.remove().ok());
    QCOMPARE(rows(acc, QStringLiteral("select zgbh from cqb")), QStringList{QStringLiteral("001")});

    // A view written through its triggers, and a mixed-case column.
    DataSet employees(acc);
    employees.setTable(QStringLiteral("v_zgqk"), {QStringLiteral("职工编号")});
    QVERIFY2(employees.open(), qPrintable(employees.lastError()));
    QVERIFY(employees.locate(QStringLiteral("职工编号"), QStringLiteral("002")));
    QVERIFY(employees.setFieldValue(QStringLiteral("姓名"), QStringLiteral("李四海")));
    QVERIFY2(employees.post().ok(), qPrintable(employees.lastError()));
    QCOMPARE(rows(acc, QStringLiteral("select xm from zgqk where bh = '002'")), QStringList{QStringLiteral("李四海")});
    DataSet grants(acc);
    grants.setTable(QStringLiteral("permission"));
    QVERIFY2(grants.open(), qPrintable(grants.lastError()));
    QVERIFY(grants.locate(QStringLiteral("ActionName"), QStringLiteral("ActionGzff")));
    QCOMPARE(grants.fieldValue(QStringLiteral("ActionName")).toString(), QStringLiteral("ActionGzff"));
}

// The account-set manager on a server: a new set is a new database copied
// from the current one and emptied as the keep choices say, listed in the
// system database; opening lists a set once; a name taken is refused;
// removing from the list keeps the database; the repair compacts.
void tst_serverpayout::accountSetsOnTheServer()
{
    openServerFolder();
    enterWork();
    ScriptedPrompt prompt;
    const QString current = Delivery::serverAccountName(m_server.name);
    TAccount a;
    a.name = QStringLiteral("二车间");
    a.memo = QStringLiteral("新帐套");
    a.KeepZg = true;
    a.KeepJJgz = false;
    QVERIFY(a.New(current));
    const QString made = m_server.name + QStringLiteral("_二车间");
    QCOMPARE(a.filename, made);
    QString error;
    QVERIFY(valueKept(ServerDb::exists(m_server, made), &error));
    // Both sets are the system's databases the manager offers to open.
    QCOMPARE(valueKept(TAccount::ServerSets(), &error), (QStringList{current, made}));
    TAccount list;
    list.GetAccountList();
    QCOMPARE(list.AccountList, (QStringList{QStringLiteral("默认"), QStringLiteral("二车间")}));
    {
        const QString c = QStringLiteral("made");
        QVERIFY2(succeeded(ServerDb::open(c, m_server, made), &error), qPrintable(error));
        QCOMPARE(rows(c, QStringLiteral("select count(*) from jjgzl")), QStringList{QStringLiteral("0")});
        QCOMPARE(rows(c, QStringLiteral("select count(*) from zgqk")), QStringList{QStringLiteral("2")});
        QCOMPARE(rows(c, QStringLiteral("select name, memo from account")), QStringList{QStringLiteral("二车间|新帐套")});
        QCOMPARE(rows(c, QStringLiteral("select year('2024-03-05'), now() > '2000'")), QStringList{QStringLiteral("2024|true")});
        QSqlDatabase::database(c, false).close();
        QSqlDatabase::removeDatabase(c);
    }
    TAccount again;
    again.name = QStringLiteral("二车间");
    QVERIFY(!again.New(current));
    QCOMPARE(prompt.messages().last(), QStringLiteral("要新建的帐套文件已经存在，无法新建！"));

    // Removed from the list, opened again: listed once, by its database's name.
    TAccount del;
    del.name = QStringLiteral("二车间");
    del.Del();
    TAccount open;
    QVERIFY(open.Open(made, true));
    QVERIFY(open.Open(made, true));
    QCOMPARE(open.name, QStringLiteral("二车间"));
    QCOMPARE(rows(TDataModule1::ADOConnection2, QStringLiteral("select count(*) from zt where filename = '") + made + u'\''),
             QStringList{QStringLiteral("1")});
    QVERIFY(!TAccount::Repair(QString(), made));
    QVERIFY(prompt.messages().last().startsWith(QStringLiteral("帐套数据库已经整理完毕。")));
    QVERIFY(succeeded(ServerDb::drop(m_server, made), &error));
}

QTEST_GUILESS_MAIN(tst_serverpayout)
#include "tst_serverpayout.moc"
