/*
 * Runs the data layer against real databases: statement helpers and their messages, transactions,
 * the password guard of files, compacting and repair, memory tables and private working tables. A
 * test usually makes a TestHome, opens its data module and works over named connections, while a
 * ScriptedPrompt records what the operator would be told. The same tests serve SQLite files and a
 * PostgreSQL server, and those that concern one engine alone skip on the other. Connection names
 * are shared by the whole process, so a test closes its extra connections before it reuses a name.
 */
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DbError.h"
#include "datastore/Delivery.h"
#include "datastore/Engine.h"
#include "datastore/PasswordHash.h"
#include "datastore/IniFile.h"
#include "datastore/MemTable.h"
#include "datastore/ScriptedPrompt.h"
#include "datastore/ServerDb.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QtTest>

#include <optional>

namespace {
// Compares a file byte for byte before and after an operation. A file that cannot be opened gives
// an empty array.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Gives -1 when the statement fails or returns no row, so a missing table is never taken for an
// empty one. The false keeps Qt from opening a closed connection on the way.
int count(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

// The class holds no data of its own: a test builds what it needs, so any one of them can be run
// alone by name.
class tst_database : public QObject
{
    Q_OBJECT
private slots:
    void hasPermission_data();
    void hasPermission();
    void openSqlFailureShowsOneChineseMessage();
    void execSqlFailureShowsOneMessage();
    void quietHelpersFailQuietly();
    void transactionGuard();
    void lostServerConnectionIsToldInChinese();
    void failureKinds_data();
    void failureKinds();
    void boundValuesAreValues();
    void engineFunctions();
    void wrongPasswordIsRefusedAndFileUnchanged();
    void filesOfOneFolderShareTheirGuard();
    void anAccountFileMadeApartTakesTheFolderGuard();
    void corruptAndMissingFilesAreRefused();
    void compactKeepsPasswordGuard();
    void repairMissingFile();
    void repairKeepsCopyAndData();
    void memTable();
    void workingTablesArePrivate_data();
    void workingTablesArePrivate();
};

void tst_database::hasPermission_data()
{
    // grants is the number of permission rows written for operator 7; listed says whether the
    // action has a row in modules at all.
    QTest::addColumn<int>("grants");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("permitted");
    QTest::newRow("listed, no grant") << 0 << true << false;
    QTest::newRow("listed, one grant") << 1 << true << true;
    // For a listed action one row permits, while none or two deny. The count is what decides, not
    // the mere presence of a row.
    QTest::newRow("listed, two grants deny") << 2 << true << false;
    // An action that modules does not list is open to everybody, whatever permission holds.
    QTest::newRow("unlisted, no grant") << 0 << false << true;
    QTest::newRow("unlisted, two grants") << 2 << false << true;
}

void tst_database::hasPermission()
{
    QFETCH(int, grants);
    QFETCH(bool, listed);
    QFETCH(bool, permitted);
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    // On a server the grants change only inside the grants scope of an operator who may change them.
    std::optional<Engine::ServerGrantScope> scope(std::in_place, TDataModule1::ADOConnection1, Engine::ServerGrantScope::Kind::Grants);
    SqlStatement q(TDataModule1::ADOConnection1);
    // Starts from no grants for this action, so the rows written below are the whole count.
    q.setSql(QStringLiteral("delete from permission where ActionName = 'ActionTest'"));
    QVERIFY(q.exec());
    if (listed) {
        q.setSql(QStringLiteral("insert into modules(ActionName, name, actor) values ('ActionTest', '测试', 1)"));
        QVERIFY(q.exec());
    }
    for (int i = 0; i < grants; ++i) {
        // The same row is written again on each pass; the case with two grants relies on the table
        // accepting it twice.
        q.setSql(QStringLiteral("insert into permission(empid, ActionName) values (7, 'ActionTest')"));
        QVERIFY(q.exec());
    }
    // Ends the scope before the check, which has to work without the right to change grants. That
    // is why the scope sits in an optional instead of lasting to the end of the test.
    scope.reset();
    QCOMPARE(HasPermission(QStringLiteral("7"), QStringLiteral("ActionTest")), permitted);
    // Another operator, or one that does not exist, holds no grant.
    QCOMPARE(HasPermission(QStringLiteral("999"), QStringLiteral("ActionTest")), !listed);
    // The permission check leaves the data module's shared statement closed, and an answer of no
    // is not reported to the operator.
    QVERIFY(!dm.ADOQueryComm.isOpen());
    QVERIFY(prompt.calls.isEmpty());
}

void tst_database::openSqlFailureShowsOneChineseMessage()
{
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    const QString sql = QStringLiteral("select nosuchcolumn from zgqk");
    const DbResult r = OpenSql(sql, dm.ADOQueryComm);
    QVERIFY(!r.ok());
    QCOMPARE(r.kind(), DbFailure::Kind::Other);
    // The engine's own words stay available to the caller in the failure.
    QVERIFY(r.failure().engineText.contains(QStringLiteral("nosuchcolumn")));
    // The engine's English text and the statement stay out of the operator's message.
    QCOMPARE(r.message(), QStringLiteral("数据库操作失败!"));
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("数据库操作失败!\n错误")}));
    QVERIFY(!dm.ADOQueryComm.isOpen());

    QVERIFY(OpenSql(QStringLiteral("select count(*) from zgqk"), dm.ADOQueryComm).ok());
    QVERIFY(dm.ADOQueryComm.isOpen());
    // OpenSql already stands on the first row, so the value can be read without a step forward.
    QCOMPARE(dm.ADOQueryComm.value(0).toInt(), 0);
    // The one message is still the earlier failure; a success adds none.
    QCOMPARE(prompt.messages().size(), 1);
}

void tst_database::execSqlFailureShowsOneMessage()
{
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    const QString sql = QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')");
    QVERIFY(ExecSql(sql, dm.ADOQueryComm).ok());
    // The same row a second time breaks the unique code. The failure names the column dm, and the
    // operator's message speaks of the workshop code accordingly.
    const DbResult r = ExecSql(sql, dm.ADOQueryComm);
    QCOMPARE(r.kind(), DbFailure::Kind::Unique);
    QCOMPARE(r.failure().column, QStringLiteral("dm"));
    QCOMPARE(r.message(), QStringLiteral("车间代码已经存在，不能重复!"));
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("车间代码已经存在，不能重复!\n错误")}));
    // The refused insert left the first row alone.
    QCOMPARE(count(TDataModule1::ADOConnection1, "select count(*) from chejian"), 1);
}

void tst_database::quietHelpersFailQuietly()
{
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    // The quiet helpers report failure by their return value only, for callers that deal with it
    // themselves.
    QVERIFY(!OpenSqlQuiet(QStringLiteral("select * from nosuchtable"), dm.ADOQueryComm));
    QVERIFY(!ExecSqlQuiet(QStringLiteral("delete from nosuchtable"), dm.ADOQueryComm2));
    QVERIFY(prompt.calls.isEmpty());
    // The system connection's statement reaches the working tables.
    QVERIFY(ExecSqlQuiet(QStringLiteral("insert into zgb(bh, xm, cjdm) values ('001', '张三', '01')"), dm.ADOQueryComm2));
    // The view reads the zgb this connection sees, so the row just written shows through it.
    QVERIFY(OpenSqlQuiet(QStringLiteral("select bh, xm from v_wxzzgb"), dm.ADOQueryComm2));
    QCOMPARE(dm.ADOQueryComm2.recordCount(), 1);
    // Columns are found by name whatever the case: XM finds xm.
    QCOMPARE(dm.ADOQueryComm2.value(QStringLiteral("XM")).toString(), QStringLiteral("张三"));
}

void tst_database::boundValuesAreValues()
{
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    // Pasted into the statement, the first text would make the condition true for every row and
    // the third would drop a table. Bound to the placeholder, each is just a name that no operator
    // has.
    const QStringList hostile = {QStringLiteral("' or 1=1 --"), QStringLiteral("%"), QStringLiteral("x'); drop table zgqk; --")};
    for (const QString &v : hostile) {
        QVERIFY(OpenSql(QStringLiteral("select count(*) from czy where xm = ?"), dm.ADOQueryComm, {v}).ok());
        QCOMPARE(dm.ADOQueryComm.value(0).toInt(), 0);
    }
    QCOMPARE(count(TDataModule1::ADOConnection1, "select count(*) from czy"), 1);
    // A result of 0 also proves that zgqk still exists, since count() gives -1 for a missing
    // table.
    QCOMPARE(count(TDataModule1::ADOConnection1, "select count(*) from zgqk"), 0);
}

void tst_database::engineFunctions()
{
    TestHome home;
    home.openDataModule();
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    // The statements use these function names on both engines, so each engine has to answer them
    // alike.
    QVERIFY(q.exec(QStringLiteral("select year('2024-03-05 10:11:12'), month('2024-03-05 10:11:12'), "
                                  "day('2024-03-05 10:11:12'), now(), iif(1 > 0, 'a', 'b'), year(null)")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2024);
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toInt(), 5);
    // Only the form of now() can be checked, since its value changes: a date, a space and a time,
    // all with leading zeros.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(q.value(3).toString()).hasMatch());
    QCOMPARE(q.value(4).toString(), QStringLiteral("a"));
    // A null date gives null, not year 0 and not an error.
    QVERIFY(q.value(5).isNull());
    if (testsOnServer())
        return; // the rest are the file's own settings
    // SQLite keeps this setting per connection and normally starts with it off, so it has to be
    // switched on at each open for foreign keys to be enforced.
    QVERIFY(q.exec(QStringLiteral("pragma foreign_keys")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // In this mode the rollback journal is deleted at the end of a transaction and no write-ahead
    // log lies beside the database.
    QVERIFY(q.exec(QStringLiteral("pragma journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
}

void tst_database::wrongPasswordIsRefusedAndFileUnchanged()
{
    if (testsOnServer())
        QSKIP("a file's own: an account set on a server is guarded, compacted and repaired by the server (tst_serverpayout)");
    TestHome home;
    const QString acc = home.file(QStringLiteral("jjgz.mdb"));
    // Taken before the first attempt, so that it covers the refused opens as well as the
    // successful one.
    const QByteArray before = digest(acc);
    QString error;
    QVERIFY(!succeeded(Engine::openFile(QStringLiteral("wrong"), acc, QStringLiteral("another password")), &error));
    QCOMPARE(error, Engine::wrongPasswordText());
    // A refused open also removes its connection, which leaves the name free.
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("wrong")));
    // Through the setting: the environment overrides jjgz.ini.
    qputenv("JJGZ_DB_PASSWORD", "another password");
    TDataModule1 dm;
    QVERIFY(!succeeded(dm.openAccount(acc), &error));
    QCOMPARE(error, Engine::wrongPasswordText());
    qunsetenv("JJGZ_DB_PASSWORD");
    QVERIFY(succeeded(dm.openAccount(acc), &error));
    // The file is compared only once nothing holds it open.
    dm.closeAll();
    // Neither the refused attempts nor the open with the right password changed a byte.
    QCOMPARE(digest(acc), before);
    // A database of this format without the guard belongs to nobody here.
    const QString foreign = home.file(QStringLiteral("foreign.mdb"));
    {
        // Made with the bare Qt driver, so the file is a valid SQLite database that lacks the
        // guard table. The inner block lets the handle go before removeDatabase, which Qt
        // requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(foreign);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("create table account(name text, memo text)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    QVERIFY(!succeeded(dm.openScratch(foreign), &error));
    // A missing guard is told in the same words as a wrong password.
    QCOMPARE(error, Engine::wrongPasswordText());
}

namespace {
// The guard a database file holds, read without the program.
QString guard(const QString &path)
{
    const QString name = QStringLiteral("peek-guard-") + QFileInfo(path).fileName();
    // Stays empty when the file does not open or has no guard row.
    QString hash;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Goes past Engine, so no password is needed and the read cannot alter the guard it
        // reports.
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select hash from jjgz_guard")) && q.next())
                hash = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return hash;
}
} // namespace

// The files a process makes for one password carry one guard (its salt
// included): a run that opens both derives the key once. Each file still holds
// the whole hash, a different password gets its own, and files made apart
// (each with its own salt) still open.
void tst_database::filesOfOneFolderShareTheirGuard()
{
    if (testsOnServer())
        QSKIP("a file's own: a server's databases have no file guard");
    QTemporaryDir dir;
    QString error;
    QVERIFY2(succeeded(Delivery::makeProgramFolder(dir.path()), &error), qPrintable(error));
    const QString system = guard(dir.filePath(QStringLiteral("db.mdb")));
    // The stored text holds the salt along with the hash. Equal texts therefore mean one salt and
    // one key derivation, where two separate hashes of the same password would differ.
    QVERIFY(system.startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(guard(dir.filePath(QStringLiteral("jjgz.mdb"))), system);
    // Another account set for the same password: the same guard; for another password: its own.
    const QString password = IniFile(dir.filePath(QStringLiteral("jjgz.ini"))).readString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
    QVERIFY(!password.isEmpty());
    // Made later than the other two but in the same process, and it still gets their guard.
    QVERIFY(succeeded(Delivery::createAccountDatabase(dir.filePath(QStringLiteral("second.mdb")), password), &error));
    QCOMPARE(guard(dir.filePath(QStringLiteral("second.mdb"))), system);
    QVERIFY(succeeded(Delivery::createAccountDatabase(dir.filePath(QStringLiteral("other.mdb")), QStringLiteral("another password")), &error));
    const QString other = guard(dir.filePath(QStringLiteral("other.mdb")));
    QVERIFY(other.startsWith(QLatin1String("$argon2id$")) && other != system);
    // Sharing goes by password: the folder's password does not open a file made with another one.
    QVERIFY(!succeeded(Engine::openFile(QStringLiteral("cross"), dir.filePath(QStringLiteral("other.mdb")), password), &error));
    QCOMPARE(error, Engine::wrongPasswordText());
    // A file of an earlier installation (a guard of its own salt) opens with its password.
    TestHome home;
    QVERIFY(guard(home.file(QStringLiteral("jjgz.mdb"))) != guard(dir.filePath(QStringLiteral("other.mdb"))));
    QVERIFY(succeeded(Engine::openFile(QStringLiteral("earlier"), dir.filePath(QStringLiteral("other.mdb")), QStringLiteral("another password")), &error));
    Engine::closeConnection(QStringLiteral("earlier"));
}

// An account file whose guard has a salt of its own (made apart from the
// system file) takes the system file's guard when both open with the
// password: the next start derives the key once. It still opens only with the
// password, and its data are untouched.
void tst_database::anAccountFileMadeApartTakesTheFolderGuard()
{
    if (testsOnServer())
        QSKIP("a file's own: a server's databases have no file guard");
    TestHome home;
    const QString account = home.file(QStringLiteral("jjgz.mdb"));
    const QString system = guard(home.file(QStringLiteral("db.mdb")));
    // Calling make() directly gives a hash with a fresh salt, so the same password yields a
    // different text.
    const QString apart = PasswordHash::make(Config::databasePassword());
    QVERIFY(apart.startsWith(QLatin1String("$argon2id$")) && apart != system);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("apart"));
        db.setDatabaseName(account);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Written through the bare driver, which leaves the account file as if it had been made
        // elsewhere. The extra workshop row shows later whether its data survive.
        QVERIFY(q.prepare(QStringLiteral("update jjgz_guard set hash = ?")));
        q.addBindValue(apart);
        QVERIFY(q.exec());
        QVERIFY(q.exec(QStringLiteral("insert into chejian(dm, mc) values ('77', '保留车间')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("apart"));
    // Confirms that the two files really differ before the data module opens them.
    QCOMPARE(guard(account), apart);
    // Opens the system database first and the account file second; the account file then takes
    // over the guard of the system file.
    home.openDataModule();
    QCOMPARE(guard(account), system);
    QCOMPARE(QSqlDatabase::database(TDataModule1::ADOConnection1, false).isOpen(), true);
    QSqlQuery kept(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    QVERIFY(kept.exec(QStringLiteral("select mc from chejian where dm = '77'")) && kept.next());
    QCOMPARE(kept.value(0).toString(), QStringLiteral("保留车间"));
    QString error;
    // The new guard still belongs to the same password, so another one is refused as before.
    QVERIFY(!succeeded(Engine::openFile(QStringLiteral("wrong"), account, QStringLiteral("another password")), &error));
    QCOMPARE(error, Engine::wrongPasswordText());
}

void tst_database::corruptAndMissingFilesAreRefused()
{
    if (testsOnServer())
        QSKIP("a file's own: an account set on a server is guarded, compacted and repaired by the server (tst_serverpayout)");
    TestHome home;
    const QString bad = home.file(QStringLiteral("bad.mdb"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 8192 bytes of the letter z lack the header of a SQLite file, so this fails as damaged and
    // not as a wrong password.
    f.write(QByteArray(8192, 'z'));
    f.close();
    const QByteArray before = digest(bad);
    TDataModule1 dm;
    QString error;
    QVERIFY(!succeeded(dm.openAccount(bad), &error));
    QCOMPARE(error, QStringLiteral("数据库文件已经损坏，或者不是本系统的数据库文件。"));
    QCOMPARE(digest(bad), before);
    QVERIFY(!succeeded(dm.openAccount(home.file(QStringLiteral("missing.mdb"))), &error));
    QVERIFY(error.startsWith(QStringLiteral("找不到数据库文件")));
    // SQLite creates a missing file when it opens one, so the absence has to be noticed
    // beforehand. Otherwise a mistyped name would leave an empty database behind.
    QVERIFY(!QFile::exists(home.file(QStringLiteral("missing.mdb"))));
    QVERIFY(!dm.accountOpen());
}

void tst_database::compactKeepsPasswordGuard()
{
    if (testsOnServer())
        QSKIP("a file's own: an account set on a server is guarded, compacted and repaired by the server (tst_serverpayout)");
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    QVERIFY(ExecSql(QStringLiteral("insert into chejian(dm, mc) values ('01', '一车间')"), dm.ADOQueryComm).ok());
    // Compacting works on the file itself, so the program's connections are closed first.
    dm.closeAll();
    const QString src = home.file(QStringLiteral("jjgz.mdb"));
    const QString copy = home.file(QStringLiteral("copy.mdb"));
    QVERIFY(CompactDatabase(src, copy));
    QVERIFY(!CompactDatabase(src, copy)); // the target must not exist
    QString error;
    // The copy carries the guard over; without it the data could be opened by any password or by
    // none.
    QVERIFY(!succeeded(Engine::openFile(QStringLiteral("c"), copy, QStringLiteral("nope")), &error));
    QVERIFY(succeeded(dm.openScratch(copy), &error));
    QCOMPARE(count(TDataModule1::ADOConnection3, "select count(*) from chejian"), 1);
    QVERIFY(!CompactDatabase(home.file(QStringLiteral("missing.mdb")), home.file(QStringLiteral("x.mdb"))));
    // A failed run leaves no half-made target, which would block the next attempt because an
    // existing target is refused.
    QVERIFY(!QFile::exists(home.file(QStringLiteral("x.mdb"))));
    // CompactDatabase answers by its return value alone; telling the operator is left to its
    // caller.
    QVERIFY(prompt.calls.isEmpty());
}

void tst_database::repairMissingFile()
{
    if (testsOnServer())
        QSKIP("a file's own: an account set on a server is guarded, compacted and repaired by the server (tst_serverpayout)");
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    RepairDatabase(home.file(QStringLiteral("gone.mdb")));
    // The missing file is noticed before the connections are closed or a working copy is made.
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("没有发现帐套文件!")}));
    // Nothing was touched: the connections stay open.
    QVERIFY(dm.accountOpen());
    QVERIFY(!QFile::exists(home.file(QStringLiteral("temp985320981.mdb"))));
    // The busy display is ended on this early way out as well.
    QCOMPARE(prompt.busyDepth, 0);
}

void tst_database::repairKeepsCopyAndData()
{
    if (testsOnServer())
        QSKIP("a file's own: an account set on a server is guarded, compacted and repaired by the server (tst_serverpayout)");
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    ScriptedPrompt prompt;
    QVERIFY(ExecSql(QStringLiteral("insert into chejian(dm, mc) values ('02', '二车间')"), dm.ADOQueryComm).ok());
    const QString acc = home.file(QStringLiteral("jjgz.mdb"));
    RepairDatabase(acc);
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("修复操作成功！")}));
    // A repair closes both databases and does not reopen them, so the caller has to open them
    // again.
    QVERIFY(!dm.accountOpen());
    QVERIFY(!dm.systemOpen());
    // The file as it was before the repair is kept beside it, while the temporary copy is gone.
    QVERIFY(QFile::exists(home.file(QStringLiteral("jjgz修复前备份.mdb"))));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("temp985320981.mdb"))));
    QString error;
    QVERIFY(succeeded(dm.openAccount(acc), &error));
    QCOMPARE(count(TDataModule1::ADOConnection1, "select count(*) from chejian"), 1);
    dm.closeAll();

    // A file that cannot be compacted is reported and left as it was.
    const QString bad = home.file(QStringLiteral("bad.mdb"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'q'));
    f.close();
    const QByteArray before = digest(bad);
    // Drops the message of the successful repair, so that the next comparison sees only the
    // failure.
    prompt.clear();
    RepairDatabase(bad);
    QCOMPARE(prompt.messages(), QStringList({QStringLiteral("修复操作失败")}));
    // The original is replaced only after a compacted copy exists, so a failure leaves its bytes
    // as they were.
    QCOMPARE(digest(bad), before);
    QCOMPARE(prompt.busyDepth, 0);
}

// The working tables of the system database belong to one running program:
// what one program writes into them another never sees, and the shared
// tables of those names stay empty (on the file and on a server alike).
void tst_database::workingTablesArePrivate_data()
{
    // Each row brings its own insert because the columns differ; the table name alone serves for
    // counting.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::newRow("selection candidates") << "zgb" << "insert into zgb(bh, xm, cjdm) values ('001', '张三', '01')";
    QTest::newRow("selected employees") << "xzzgb" << "insert into xzzgb(bh, xm, cjdm) values ('001', '张三', '01')";
    QTest::newRow("budget") << "gzb" << "insert into gzb(bh, xm, cjdm, jjgz) values ('001', '张三', '01', 100)";
    QTest::newRow("workshop statistic") << "cjgz" << "insert into cjgz(车间代码, 车间名称, 计件工资) values ('01', '一车间', 100)";
    QTest::newRow("plan check list") << "errorworkplan" << "insert into errorworkplan(workplanid, pmdm, gxdm, gxmc, jhsl, lrsl) values ('JH1', 'P1', 'G1', 'x', 1, 2)";
}

void tst_database::workingTablesArePrivate()
{
    QFETCH(QString, table);
    QFETCH(QString, insert);
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    const QString mine = TDataModule1::ADOConnection2;
    // Another program's connection to the same system database, with its own working tables.
    const QString other = QStringLiteral("other-program");
    QString error;
    Config::DbServer server;
    if (Config::usesServer(&server))
        QVERIFY2(succeeded(ServerDb::open(other, server, server.name), &error), qPrintable(error));
    else
        QVERIFY2(succeeded(Engine::openFile(other, dm.systemPath(), Config::databasePassword()), &error), qPrintable(error));
    {
        // Opening a connection does not separate the working tables by itself; this call does it,
        // for this connection only.
        QSqlDatabase db = QSqlDatabase::database(other, false);
        QVERIFY2(succeeded(Engine::makeWorkingTablesPrivate(db), &error), qPrintable(error));
    }
    QVERIFY(QSqlQuery(QSqlDatabase::database(mine, false)).exec(insert));
    QCOMPARE(count(mine, QStringLiteral("select count(*) from %1").arg(table)), 1);
    // The same name now leads each connection to a table of its own.
    QCOMPARE(count(other, QStringLiteral("select count(*) from %1").arg(table)), 0);
    // A view over a working table has to follow the private table too, or the statistic would show
    // another program's figures.
    if (table == QLatin1String("cjgz"))
        QCOMPARE(count(other, QStringLiteral("select count(*) from v_cjgz")), 0);
    // Closed so that the same name can be opened again, this time without private tables.
    Engine::closeConnection(other);
    // The shared table of that name, as a connection without working tables reads it.
    if (Config::usesServer(&server))
        QVERIFY2(succeeded(ServerDb::open(other, server, server.name), &error), qPrintable(error));
    else
        QVERIFY2(succeeded(Engine::openFile(other, dm.systemPath(), Config::databasePassword()), &error), qPrintable(error));
    // Had the first program written into the shared table, this connection would count 1. The 0
    // shows that its row went into a private one.
    QCOMPARE(count(other, QStringLiteral("select count(*) from %1").arg(table)), 0);
    Engine::closeConnection(other);
}

void tst_database::memTable()
{
    // A table without columns is refused with a null result.
    QVERIFY(!MakeMemTable({}));
    // Each column is given as name, type and size; names outside ASCII have to work, as does a
    // type such as money.
    auto t = MakeMemTable({{QStringLiteral("pmdm"), QStringLiteral("text"), 20},
                           {QStringLiteral("数量"), QStringLiteral("double"), 0},
                           {QStringLiteral("单价"), QStringLiteral("money"), 0}});
    QVERIFY(t);
    QSqlQuery q(t->database());
    QVERIFY(q.exec(QStringLiteral("insert into mem values ('A01', 2.5, 3500)")));
    QVERIFY(q.exec(QStringLiteral("select count(*), sum(\"数量\" * \"单价\") from mem")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // 2.5 times 3500 is 8750, so both columns hold numbers and not text.
    QCOMPARE(q.value(1).toDouble(), 8750.0);
    // Noted beforehand, since the table object takes its connection along when it goes.
    const QString name = t->connectionName();
    t.reset();
    QVERIFY(!QSqlDatabase::contains(name));
}

// The macro only defines main(). The tests written below it run as well, in the order in which the
// class declares them.
QTEST_GUILESS_MAIN(tst_database)
void tst_database::transactionGuard()
{
    TestHome home;
    home.openDataModule();
    const QString acc = TDataModule1::ADOConnection1;
    // Counts over the guarded connection itself, so it would also see rows not yet committed.
    auto rows = [&] { return count(acc, "select count(*) from chejian"); };
    auto insert = [&](const char *dm) {
        QSqlQuery q(QSqlDatabase::database(acc, false));
        return q.exec(QStringLiteral("insert into chejian(dm, mc) values ('%1', 'x')").arg(QLatin1String(dm)));
    };
    {
        // Leaving without a commit undoes the work.
        Transaction tx(acc);
        QVERIFY(tx.begun());
        QVERIFY(!tx.nested());
        QVERIFY(insert("01"));
    }
    // The destructor rolled the insert back; nothing else in the block undid it.
    QCOMPARE(rows(), 0);
    {
        Transaction outer(acc);
        QVERIFY(insert("01"));
        {
            // A nested guard undoes only its own part.
            Transaction inner(acc);
            QVERIFY(inner.nested());
            // Undone when inner goes out of scope, while 01 of the outer guard stays.
            QVERIFY(insert("02"));
        }
        {
            Transaction inner(acc);
            QVERIFY(insert("03"));
            // Keeps 03 within the outer transaction; it becomes permanent only with the outer
            // commit.
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
        QVERIFY(!outer.commit()); // once only
    }
    QSqlQuery q(QSqlDatabase::database(acc, false));
    QVERIFY(q.exec(QStringLiteral("select dm from chejian order by dm")));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    // Of 01, 02 and 03, only 02 was inside a guard left without a commit.
    QCOMPARE(codes, (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
    // Ends the read before a second connection comes in.
    q.finish();
    const QString other = QStringLiteral("other");
    if (testsOnServer()) {
        // A server locks the rows written: a second connection holds the row,
        // the guard's write waits no longer than the lock timeout, fails, and says so in Chinese.
        Config::DbServer server;
        QVERIFY(Config::usesServer(&server));
        QString error;
        QVERIFY2(succeeded(ServerDb::open(other, server, DataModule1()->accountPath()), &error), qPrintable(error));
        {
            QSqlQuery lock(QSqlDatabase::database(other, false));
            QVERIFY(lock.exec(QStringLiteral("begin")));
            // Left uncommitted, so this connection keeps the row locked until its rollback.
            QVERIFY(lock.exec(QStringLiteral("update chejian set mc = 'y' where dm = '01'")));
            // In milliseconds. PostgreSQL's default of 0 waits without limit, and the test would
            // hang on the locked row.
            QVERIFY(QSqlQuery(QSqlDatabase::database(acc, false)).exec(QStringLiteral("set lock_timeout = 200")));
            Transaction blocked(acc);
            // The server lets the transaction begin, since it locks rows and not the whole
            // database; only the update further down fails. On the file the begin itself is
            // refused.
            QVERIFY(blocked.begun());
            QSqlQuery w(QSqlDatabase::database(acc, false));
            QVERIFY(!w.exec(QStringLiteral("update chejian set mc = 'z' where dm = '01'")));
            const DbFailure f = DbFailure::fromSqlError(w.lastError());
            QCOMPARE(f.kind, DbFailure::Kind::Busy);
            QCOMPARE(f.message(), QStringLiteral("数据库正被其他用户使用，请稍后再试!"));
            // After an error PostgreSQL refuses further statements until the transaction is rolled
            // back, so this has to come before the timeout is reset.
            blocked.rollback();
            lock.exec(QStringLiteral("rollback"));
            QVERIFY(QSqlQuery(QSqlDatabase::database(acc, false)).exec(QStringLiteral("set lock_timeout = 0")));
        }
        QSqlDatabase::database(other, false).close();
        QSqlDatabase::removeDatabase(other);
        // Rows 01 and 03 both still hold x: neither the waiting update nor the one rolled back
        // left a trace.
        QCOMPARE(count(acc, "select count(*) from chejian where mc = 'x'"), 2);
        return;
    }
    // A second connection holds the write lock: the guard cannot begin and says so in Chinese.
    QVERIFY(Engine::openFile(other, DataModule1()->accountPath(), Config::databasePassword()));
    {
        QSqlQuery lock(QSqlDatabase::database(other, false));
        QVERIFY(lock.exec(QStringLiteral("PRAGMA busy_timeout=0")));
        // Takes the write lock of the whole file at once, without writing anything.
        QVERIFY(lock.exec(QStringLiteral("begin immediate")));
        // Without this the guard would wait out its usual busy timeout before failing.
        QSqlQuery(QSqlDatabase::database(acc, false)).exec(QStringLiteral("PRAGMA busy_timeout=0"));
        Transaction blocked(acc);
        QVERIFY(!blocked.begun());
        QCOMPARE(blocked.failure().kind, DbFailure::Kind::Busy);
        QCOMPARE(blocked.failure().message(), QStringLiteral("数据库正被其他用户使用，请稍后再试!"));
        // A guard that never began has nothing to commit and says so.
        QVERIFY(!blocked.commit());
        lock.exec(QStringLiteral("rollback"));
    }
    Engine::closeConnection(other);
}

// The server ends the connection (restarted, or the administrator's doing):
// what the program tries next fails with the message that says so, and
// nothing of an unfinished write stays.
void tst_database::lostServerConnectionIsToldInChinese()
{
    if (!testsOnServer())
        QSKIP("a server's connection");
    TestHome home;
    home.openDataModule();
    const QString acc = TDataModule1::ADOConnection1;
    const QString lost = QStringLiteral("与数据库服务器的连接已经中断，没有完成的操作没有保存，请重新登录。");
    const int before = count(acc, "select count(*) from chejian");
    QSqlQuery pid(QSqlDatabase::database(acc, false));
    // Asks for the server process behind the program's own connection, which is the one to be
    // ended.
    QVERIFY(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
    const int backend = pid.value(0).toInt();
    pid.finish();
    Transaction tx(acc);
    QVERIFY(tx.begun());
    // An unfinished write: inside the guard and not committed when the connection goes.
    QVERIFY(QSqlQuery(QSqlDatabase::database(acc, false)).exec(QStringLiteral("insert into chejian(dm, mc) values ('77', '半截')")));
    Config::DbServer server;
    QVERIFY(Config::usesServer(&server));
    QString error;
    QVERIFY2(succeeded(ServerDb::open(QStringLiteral("ender"), server, DataModule1()->accountPath()), &error), qPrintable(error));
    {
        QSqlQuery end(QSqlDatabase::database(QStringLiteral("ender"), false));
        // The second argument is a wait in milliseconds: the call returns true only once that
        // process has really ended.
        end.prepare(QStringLiteral("select pg_terminate_backend(?, 60000)")); // gone before the test goes on
        end.addBindValue(backend);
        QVERIFY(end.exec() && end.next() && end.value(0).toBool());
    }
    QSqlQuery after(QSqlDatabase::database(acc, false));
    // The first statement sent after the loss is the one that finds it out.
    QVERIFY(!after.exec(QStringLiteral("insert into chejian(dm, mc) values ('78', '又一个')")));
    QCOMPARE(DbFailure::fromSqlError(after.lastError()).message(), lost);
    // The connection is gone: what comes after says so too, in the same words.
    QVERIFY(!tx.commit());
    QCOMPARE(tx.failure().message(), lost);
    QCOMPARE(tx.failure().kind, DbFailure::Kind::Lost);
    // Counted over the other connection, since the first is dead. The server rolled back the row
    // 77 together with its session.
    QCOMPARE(count(QStringLiteral("ender"), "select count(*) from chejian"), before);
    // PostgreSQL does not normally drop a database somebody is connected to, so this has to close
    // before the TestHome goes.
    QSqlDatabase::database(QStringLiteral("ender"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("ender"));
}

void tst_database::failureKinds_data()
{
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // The column is taken from behind the dot and shown under its name for the operator.
    QTest::newRow("not null") << "NOT NULL constraint failed: mem.职工编号" << int(DbFailure::Kind::NotNull) << "请填写职工编号!";
    QTest::newRow("unique employee") << "UNIQUE constraint failed: zgqk.bh" << int(DbFailure::Kind::Unique) << "职工编号已经存在，不能重复!";
    // When a key has several columns, the message names the first of them.
    QTest::newRow("unique pair") << "UNIQUE constraint failed: pmgx.pmdm, pmgx.gxdm" << int(DbFailure::Kind::Unique) << "品名代码已经存在，不能重复!";
    // The limit of 50 in the message comes from the constraint's own text, and the words after the
    // constraint must not get in the way.
    QTest::newRow("too long") << "CHECK constraint failed: length(\"gxmc\") <= 50 Unable to fetch row" << int(DbFailure::Kind::Check)
                              << "工序名称最多50个字符，没有保存!";
    // A check that is no length limit gives the general wording, without a number.
    QTest::newRow("check other") << "CHECK constraint failed: 类型 is null or 类型 in ('文本','数字')" << int(DbFailure::Kind::Check)
                                 << "类型的内容不符合要求，没有保存!";
    QTest::newRow("foreign key") << "FOREIGN KEY constraint failed" << int(DbFailure::Kind::ForeignKey)
                                 << "相关的代码不存在，或者该数据仍被其他记录使用，操作没有完成!";
    QTest::newRow("paid") << "jjgz:paid-record" << int(DbFailure::Kind::PaidRecord) << "该记录已经参与了工资计算，不能修改或删除!";
    QTest::newRow("busy") << "database is locked" << int(DbFailure::Kind::Busy) << "数据库正被其他用户使用，请稍后再试!";
    // Text that fits no known pattern gives the general message; the engine's wording is not
    // passed on to the operator.
    QTest::newRow("other") << "near \"selec\": syntax error" << int(DbFailure::Kind::Other) << "数据库操作失败!";
}

void tst_database::failureKinds()
{
    QFETCH(QString, engineText);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // Works on the text alone, so this test needs neither a database nor a TestHome.
    const DbFailure f = DbFailure::fromEngineText(engineText);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.message(), message);
    // Sorting a failure into a kind leaves the original text unchanged.
    QCOMPARE(f.engineText, engineText);
}

#include "tst_database.moc"
