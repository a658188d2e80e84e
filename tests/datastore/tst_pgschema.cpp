// The account set on a PostgreSQL server against the delivered account file:
// the same tables, views, columns, indexes, triggers and shipped rows; the
// same refusals and cascades for the same statements; the same values of the
// schema's functions. Runs against the private test server the test command
// starts (JJGZ_TEST_PG_HOST: the folder of its socket).
#include "TestSupport.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DbError.h"
#include "datastore/Delivery.h"
#include "datastore/Engine.h"
#include "datastore/IniFile.h"
#include "datastore/ServerDb.h"
#include "shell/Migration.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <QUuid>

namespace {

// These are names of Qt connections, not of files or databases: File is the SQLite account file,
// Server the PostgreSQL database made for the current test, Copy the database a migration has
// filled.
const QString File = QStringLiteral("file-account");
const QString Server = QStringLiteral("server-account");
const QString Copy = QStringLiteral("migrated-account");

// Without a name the result gets a fresh one, t and the first 12 hex digits of a UUID, so that
// tests do not meet each other's databases. The leading letter matters because an unquoted
// PostgreSQL name cannot begin with a digit.
Config::DbServer testServer(const QString &name = QString())
{
    Config::DbServer s;
    s.host = testServerHost();
    // The port counts even when the host is a socket folder, because PostgreSQL puts it into the
    // name of the socket file.
    s.port = 5432;
    s.user = QStringLiteral("jjgz");
    s.name = name.isEmpty() ? QStringLiteral("t") + QUuid::createUuid().toString(QUuid::Id128).left(12) : name;
    return s;
}

// Runs a statement; the failure (kind None when it succeeded).
DbFailure run(const QString &connection, const QString &sql)
{
    // Held in a named variable so that it lives until the function returns; a temporary would be
    // gone before the statement runs.
    const auto scope = payoutRowsScope(sql, connection);
    // The false keeps Qt from opening a closed connection by itself, so a test that uses a
    // connection too early or too late sees a failure.
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (q.exec(sql))
        return {};
    return DbFailure::fromSqlError(q.lastError());
}

QStringList column(const QString &connection, const QString &sql)
{
    // Gives the first column of each row as text, with null marked so that it differs from an
    // empty text. A failed statement is logged and gives an empty list, just like a query without
    // rows, so a caller that expects rows has to check for them.
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next())
        out << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

// Every row of a table as text, sorted, so that the two engines compare.
// Columns stamped with the clock (the entry time) show only whether they hold
// a value: the two engines stamp them a moment apart.
QStringList rowsOf(const QString &connection, const QString &table, const QStringList &clockColumns = {})
{
    QStringList out;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    // A failed read becomes a single row with the error text, so it does not pass for an empty
    // table and the comparison shows the reason.
    if (!q.exec(QStringLiteral("select * from %1").arg(Engine::quotedName(table))))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                cells << QStringLiteral("<null>");
            else if (clockColumns.contains(q.record().fieldName(i), Qt::CaseInsensitive))
                cells << QStringLiteral("<clock>");
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    // The select has no order, and each engine may return its rows differently. Sorting the
    // finished texts makes the order irrelevant, while duplicate rows still count.
    out.sort();
    return out;
}

} // namespace

// Qt Test calls init and cleanup around each test and around each data row as well, so even a
// single refused statement starts from new account sets. m_filePath and m_server always name the
// current pair, and a test that creates further databases has to drop them itself.
class tst_pgschema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sameTablesViewsAndColumns();
    void sameShippedRows();
    void sameRefusals_data();
    void sameRefusals();
    void scopesAllowTheirChangesOnly();
    void cascadesAndViewWrites();
    void sameFunctionValues_data();
    void sameFunctionValues();
    void makedbOnAServer();
    void migrationCopiesEveryRowAndChecks();
    void migrationRefusedByTheServerLeavesNothing();
    void migrationComparesEveryValue();

private:
    // Lives as long as the test object. The global program folder points here between tests, and
    // those that move it elsewhere set it back at their end.
    QTemporaryDir m_dir;
    Config::DbServer m_server;
    QString m_filePath;
};

void tst_pgschema::initTestCase()
{
    // A missing server is a failure and not a skip: when initTestCase fails, Qt Test runs none of
    // the tests.
    QVERIFY2(!qEnvironmentVariableIsEmpty("JJGZ_TEST_PG_HOST"), "JJGZ_TEST_PG_HOST is set by the test command's server fixture");
    // The folder is stored with its closing slash, as in each later place of this file that sets
    // it.
    Globals().programFolder = m_dir.path() + u'/';
}

void tst_pgschema::cleanupTestCase() {}

// A fresh account set on both engines for each test.
void tst_pgschema::init()
{
    m_filePath = m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".mdb"));
    QString error;
    // The file is created first and then opened under the same password; File is the name under
    // which run, column and rowsOf reach it afterwards.
    QVERIFY2(succeeded(Delivery::createAccountDatabase(m_filePath, QStringLiteral("pw")), &error), qPrintable(error));
    QVERIFY2(succeeded(Engine::openFile(File, m_filePath, QStringLiteral("pw")), &error), qPrintable(error));
    // Kept in the member before anything is created, because cleanup drops the database by this
    // name.
    m_server = testServer();
    QVERIFY2(succeeded(ServerDb::create(m_server, m_server.name, Delivery::serverAccountScripts()), &error), qPrintable(error));
    QVERIFY2(succeeded(ServerDb::open(Server, m_server, m_server.name), &error), qPrintable(error));
}

void tst_pgschema::cleanup()
{
    Engine::closeConnection(File);
    // PostgreSQL refuses to drop a database that still has sessions, so the connection is closed
    // first. The handle is a temporary that ends with this statement, so removeDatabase finds no
    // handle still in use.
    QSqlDatabase::database(Server, false).close();
    QSqlDatabase::removeDatabase(Server);
    QString error;
    QVERIFY2(succeeded(ServerDb::drop(m_server, m_server.name), &error), qPrintable(error));
}

void tst_pgschema::sameTablesViewsAndColumns()
{
    // Each engine has a bookkeeping table of its own, jjgz_guard in the file and jjgz_scopes on
    // the server, and both are left out. Names are lowered on both sides so that only real
    // differences show. Views are in both lists.
    const QStringList fileTables = column(File, QStringLiteral(
        "select lower(name) from sqlite_master where type in ('table', 'view') and name not like 'sqlite%' "
        "and name <> 'jjgz_guard' order by 1"));
    const QStringList serverTables = column(Server, QStringLiteral(
        "select lower(table_name) from information_schema.tables where table_schema = 'public' "
        "and table_name <> 'jjgz_scopes' order by 1"));
    // Two empty lists would be equal too, so the size is checked before the comparison.
    QVERIFY(fileTables.size() > 40);
    QCOMPARE(serverTables, fileTables);
    for (const QString &t : fileTables) {
        // Columns are listed in their defined order on both sides, so a column in another position
        // fails as surely as a missing one.
        const QStringList fileColumns = column(File, QStringLiteral("select lower(name) from pragma_table_info('%1') order by cid").arg(t));
        const QStringList serverColumns = column(Server, QStringLiteral(
            "select lower(column_name) from information_schema.columns where table_schema = 'public' "
            "and lower(table_name) = '%1' order by ordinal_position").arg(t));
        QVERIFY2(!fileColumns.isEmpty(), qPrintable(t));
        QVERIFY2(serverColumns == fileColumns, qPrintable(t + u':' + serverColumns.join(u',') + u'/' + fileColumns.join(u',')));
    }
    // SQLite records no SQL for the indexes it makes itself for unique and primary keys, so this
    // condition keeps the declared ones. On the server the ix prefix does the same.
    const QStringList fileIndexes = column(File, QStringLiteral(
        "select name from sqlite_master where type = 'index' and sql is not null order by 1"));
    const QStringList serverIndexes = column(Server, QStringLiteral(
        "select indexname from pg_indexes where schemaname = 'public' and indexname like 'ix%' "
        "and indexname <> 'ix_jjgz_scopes' order by 1"));
    // The file's indexes of the unpaid records are not the server's: there the
    // stamps of a pay-out stay inside their pages (heap-only updates), which
    // no index on the validity or the batch may stand in the way of.
    QStringList fileOnly{QStringLiteral("ix_jjgzl_valid"), QStringLiteral("ix_jsgzl_valid"), QStringLiteral("ix_kkjb_valid")};
    QStringList expected = fileIndexes;
    // removeOne fails if the file has no such index, so the list of exceptions cannot outlive the
    // indexes it names.
    for (const QString &i : fileOnly)
        QVERIFY2(expected.removeOne(i), qPrintable(i));
    QCOMPARE(serverIndexes, expected);
    QVERIFY(column(File, QStringLiteral("select sql from sqlite_master where name = 'ix_jjgzl_valid'")).value(0).contains(QLatin1String("czr")));
    for (const char *table : {"jjgzl", "jsgzl", "kkjb"}) {
        // With a fill factor of 45, inserts leave more than half of each page free, which gives a
        // stamped row room for its new version on the same page.
        QCOMPARE(column(Server, QStringLiteral("select array_to_string(reloptions, ',') from pg_class where relname = '%1'").arg(QLatin1String(table))),
                 QStringList{QStringLiteral("fillfactor=45")});
        // The patterns look for yxbz or pc as a whole name between brackets, commas or blanks, so
        // (pc, xh) is found but a longer name that merely contains pc is not. A partial index is
        // found by its WHERE, since the columns of its condition also stand in the way of a
        // heap-only update.
        const QStringList touching = column(Server, QStringLiteral(
            "select i.indexname from pg_indexes i where i.tablename = '%1' "
            "and (i.indexdef ~ '[(, ]yxbz[,) ]' or i.indexdef ~ '[(, ]pc[,) ]' or i.indexdef ~ 'WHERE')").arg(QLatin1String(table)));
        QVERIFY2(touching.isEmpty(), qPrintable(QLatin1String(table) + u':' + touching.join(u',')));
    }
    const QStringList fileTriggers = column(File, QStringLiteral("select name from sqlite_master where type = 'trigger' order by 1"));
    // The server's turn of writers stands in for the file's own write lock;
    // the guard of operators and grants, and the digest of the stored
    // passwords, are the server's own (the file is one user's).
    const QStringList serverOnly{QStringLiteral("czy_guard"), QStringLiteral("czy_server_key"), QStringLiteral("modules_guard"),
                                 QStringLiteral("permission_guard")};
    // An underscore in LIKE stands for any character, hence the backslashes. The guards are left
    // out by name here and demanded by name further down, so that a missing guard is still
    // noticed.
    const QStringList serverTriggers = column(Server, QStringLiteral(
        "select distinct tgname from pg_trigger where not tgisinternal and tgname not like '%\\_write\\_turn' "
        "and tgname not in ('czy_guard', 'czy_server_key', 'modules_guard', 'permission_guard') order by 1"));
    QCOMPARE(serverTriggers, fileTriggers);
    QCOMPARE(column(Server, QStringLiteral("select distinct tgname from pg_trigger where tgname in "
                                           "('czy_guard', 'czy_server_key', 'modules_guard', 'permission_guard') order by 1")),
             serverOnly);
    // Lists the table of each write-turn trigger, so exactly one trigger on each of these three
    // tables passes.
    QCOMPARE(column(Server, QStringLiteral("select tgrelid::regclass::text from pg_trigger where tgname like '%\\_write\\_turn' order by 1")),
             (QStringList{QStringLiteral("jjgzl"), QStringLiteral("jsgzl"), QStringLiteral("kkjb")}));
}

void tst_pgschema::sameShippedRows()
{
    const QStringList tables = column(File, QStringLiteral(
        "select name from sqlite_master where type = 'table' and name not like 'sqlite%' and name <> 'jjgz_guard' order by 1"));
    // Counts the tables that hold rows. Without the minimum below, the comparison would also pass
    // if both engines had been created without their shipped rows.
    int withRows = 0;
    for (const QString &t : tables) {
        const QStringList fileRows = rowsOf(File, t);
        // The name is lowered because rowsOf quotes it, and PostgreSQL does not fold a quoted name
        // to lower case.
        QCOMPARE(rowsOf(Server, t.toLower()), fileRows);
        withRows += fileRows.isEmpty() ? 0 : 1;
    }
    QVERIFY(withRows >= 10);
    QCOMPARE(column(Server, QStringLiteral("select ver from version")), QStringList{QStringLiteral("1.9")});
    // The keys given with the shipped rows are behind the server's identity columns.
    QCOMPARE(run(Server, QStringLiteral("insert into czy(xm) values ('录入员')")).kind, DbFailure::Kind::None);
    // Shipped rows bring their own keys, and such inserts do not move an identity column on. If
    // its counter had stayed at the start, the new operator would get 1 and not 2.
    QCOMPARE(column(Server, QStringLiteral("select bm from czy where xm = '录入员'")), QStringList{QStringLiteral("2")});
    QCOMPARE(run(Server, QStringLiteral("insert into jsff(mc) values ('新方法')")).kind, DbFailure::Kind::None);
}

// One statement after the same fixture on both engines: the same kind of
// failure (or none), and the same rows afterwards.
void tst_pgschema::sameRefusals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    using K = DbFailure::Kind;
    // In the fixture of sameRefusals record 1 is paid, with yxbz 0 and a batch in pc, and record 2
    // is unpaid. The xh in a statement therefore decides whether a refusal is expected.
    QTest::newRow("paid record changed") << "update jjgzl set sl = 1 where xh = 1" << int(K::PaidRecord) << "";
    QTest::newRow("paid record deleted") << "delete from jjgzl where xh = 1" << int(K::PaidRecord) << "";
    // This is the very change a pay-out's reversal makes; without the scope for it, it is refused
    // like any other.
    QTest::newRow("paid record made unpaid") << "update jjgzl set yxbz = 1, pc = null where xh = 1" << int(K::PaidRecord) << "";
    QTest::newRow("paid time work changed") << "update jsgzl set gzsj = 1 where xh = 1" << int(K::PaidRecord) << "";
    QTest::newRow("paid deduction deleted") << "delete from kkjb where xh = 1" << int(K::PaidRecord) << "";
    QTest::newRow("pay-out rows deleted") << "delete from sfgzb" << int(K::PaidRecord) << "";
    QTest::newRow("unpaid record changed") << "update jjgzl set sl = 3 where xh = 2" << int(K::None) << "";
    QTest::newRow("unpaid record deleted") << "delete from jjgzl where xh = 2" << int(K::None) << "";
    // sl times dj is 1e17 here. In the next row it is 2 times 1e16, so the limit is tried on an
    // insert and on an update.
    QTest::newRow("amount beyond range") << "insert into jjgzl(zgxh, sl, dj) values (1, 1e12, 100000)" << int(K::AmountRange) << "";
    QTest::newRow("amount changed beyond range") << "update jjgzl set dj = 1e16 where xh = 2" << int(K::AmountRange) << "";
    QTest::newRow("negative attendance") << "insert into cqb(zgbh, ts) values ('001', -1)" << int(K::Check) << "ts";
    QTest::newRow("employee number twice") << "insert into zgqk(bh, xm) values ('001', '重复')" << int(K::Unique) << "bh";
    QTest::newRow("employee without name") << "insert into zgqk(bh) values ('009')" << int(K::NotNull) << "xm";
    QTest::newRow("name too long") << "insert into zgqk(bh, xm) values ('010', '一二三四五六七八九')" << int(K::Check) << "";
    // The fixture adds one employee, who gets xh 1, so 99 refers to nobody.
    QTest::newRow("unknown employee") << "insert into jjgzl(zgxh, sl, dj) values (99, 1, 1)" << int(K::ForeignKey) << "";
    QTest::newRow("unknown workshop") << "update zgqk set cjdm = '99' where xh = 1" << int(K::ForeignKey) << "";
}

void tst_pgschema::sameRefusals()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    // This local hides the helper function column within the method, so tables are read through
    // rowsOf below.
    QFETCH(QString, column);
    for (const QString &c : {File, Server}) {
        // The order is fixed by the rules under test: the workshop comes before its employee, the
        // employee before his records, and the paid stamps after the inserts, since a paid record
        // takes no further change. The tables start empty, so the employee gets xh 1 and the two
        // piece records xh 1 and 2, which the data rows count on.
        for (const char *s : {"insert into chejian(dm, mc) values ('01', '裁剪车间')",
                              "insert into zgqk(bh, xm, cjdm) values ('001', '张三', '01')",
                              "insert into jjgzl(zgxh, gzrq, lrrq, sl, dj, czr) values (1, '2024-03-05 00:00:00', '2024-03-05 10:00:00', 10, 5000, '录入员')",
                              "insert into jjgzl(zgxh, gzrq, lrrq, sl, dj, czr) values (1, '2024-03-06 00:00:00', '2024-03-06 10:00:00', 2, 5000, '录入员')",
                              "insert into jsgzl(zgxh, gzrq, lrrq, gzsj, xsgz) values (1, '2024-03-05 00:00:00', '2024-03-05 10:00:00', 8, 100000)",
                              "insert into kkjb(zgxh, gzrq, lrrq, je) values (1, '2024-03-05 00:00:00', '2024-03-05 10:00:00', -20000)",
                              "update jjgzl set yxbz = 0, pc = '202403' where xh = 1",
                              "update jsgzl set yxbz = 0, pc = '202403'",
                              "update kkjb set yxbz = 0, pc = '202403'",
                              "insert into sfgzb(bh, xm, jjgz, pc, ny) values ('001', '张三', 50000, '202403', '202403')"})
            QCOMPARE(run(c, QString::fromUtf8(s)).kind, DbFailure::Kind::None);
    }
    const DbFailure onFile = run(File, sql);
    // Runs the statement on each engine once, and before any comparison, so the rows compared at
    // the end are the state after it on both sides.
    const DbFailure onServer = run(Server, sql);
    QCOMPARE(int(onFile.kind), kind);
    QVERIFY2(int(onServer.kind) == kind, qPrintable(onServer.engineText));
    // Only the server's failure is asked for the column name here; the kind has to be right on
    // both engines.
    QCOMPARE(onServer.column, column);
    // The text meant for the user must not pass on PostgreSQL's own error line.
    QVERIFY(!onServer.message().contains(QLatin1String("ERROR")));
    // The rows are compared even after a refusal, which shows that a refused statement left
    // nothing half done. lrrq may be stamped by the clock, so only its presence counts.
    for (const char *t : {"jjgzl", "jsgzl", "kkjb", "sfgzb", "zgqk", "cqb"})
        QCOMPARE(rowsOf(Server, QLatin1String(t), {QStringLiteral("lrrq")}), rowsOf(File, QLatin1String(t), {QStringLiteral("lrrq")}));
}

void tst_pgschema::scopesAllowTheirChangesOnly()
{
    for (const char *s : {"insert into zgqk(bh, xm) values ('001', '张三')",
                          "insert into jjgzl(zgxh, gzrq, sl, dj) values (1, '2024-03-05 00:00:00', 10, 5000)",
                          "update jjgzl set yxbz = 0, pc = '202403'",
                          "insert into sfgzb(bh, xm, jjgz, pc, ny) values ('001', '张三', 50000, '202403', '202403')"})
        QCOMPARE(run(Server, QString::fromUtf8(s)).kind, DbFailure::Kind::None);
    // The same connection that run uses by name, so the transactions begun here enclose its
    // statements.
    QSqlDatabase db = QSqlDatabase::database(Server, false);
    // Inside the reversal (opened inside the transaction, as the pay-out's
    // reversal does): the reversal's own change only, and the pay-out rows.
    QVERIFY(db.transaction());
    {
        Engine::PaidBatchReversal reversal(Server);
        // yxbz and pc alone would be allowed at this point; the change of sl in the same statement
        // makes the whole of it a refusal.
        QCOMPARE(run(Server, QStringLiteral("update jjgzl set sl = 1, yxbz = 1, pc = null")).kind, DbFailure::Kind::PaidRecord);
    }
    // After an error PostgreSQL takes no more statements until the transaction ends, so the
    // allowed changes need a new one. The inner braces end the scope before the rollback, which
    // means it also has to close cleanly in a failed transaction.
    QVERIFY(db.rollback());
    QVERIFY(db.transaction());
    {
        Engine::PaidBatchReversal reversal(Server);
        // Both steps of a reversal pass while the scope lives: the records become unpaid again and
        // the pay-out rows go.
        QCOMPARE(run(Server, QStringLiteral("update jjgzl set yxbz = 1, pc = null")).kind, DbFailure::Kind::None);
        QCOMPARE(run(Server, QStringLiteral("delete from sfgzb")).kind, DbFailure::Kind::None);
    }
    // Still inside the transaction, after the scope: no longer allowed.
    QCOMPARE(column(Server, QStringLiteral("select jjgz_paid_reversal_allowed()")), QStringList{QStringLiteral("false")});
    // Brings back the paid record and the pay-out row, which the rest of the test needs.
    QVERIFY(db.rollback());
    // A monthly table made from the batch keeps the batch's rows even in a reversal.
    QCOMPARE(run(Server, QStringLiteral("insert into ygzffpc(ny, pc) select ny, pc from sfgzb")).kind, DbFailure::Kind::None);
    {
        // No transaction is open here, so the scope has to work for single statements as well.
        Engine::PaidBatchReversal reversal(Server);
        const DbFailure f = run(Server, QStringLiteral("delete from sfgzb"));
        // The refusal comes from the monthly table and not from the paid state, so the kind is
        // Other and the message has to name the monthly table.
        QCOMPARE(f.kind, DbFailure::Kind::Other);
        QVERIFY(f.message().contains(QStringLiteral("月工资表")));
    }
    // After the scope the refusal holds again; nested delete scopes end with the outermost.
    QCOMPARE(run(Server, QStringLiteral("update jjgzl set yxbz = 1, pc = null")).kind, DbFailure::Kind::PaidRecord);
    {
        Engine::PaidRecordDeletes outer(Server);
        {
            // Opened and closed at once: its end must leave the permission of the outer scope in
            // force, which the deletes below depend on.
            Engine::PaidRecordDeletes inner(Server);
        }
        // A scope for deletes allows deletes only; changing a paid record is still refused.
        QCOMPARE(run(Server, QStringLiteral("update jjgzl set sl = 2")).kind, DbFailure::Kind::PaidRecord);
        QVERIFY(db.transaction());
        QCOMPARE(run(Server, QStringLiteral("delete from jjgzl")).kind, DbFailure::Kind::None);
        // Restores the deleted record, which the count at the end expects.
        QVERIFY(db.rollback());
        // The outer scope opened before the transaction holds after its rollback.
        QCOMPARE(run(Server, QStringLiteral("delete from jjgzl where pc = 'none'")).kind, DbFailure::Kind::None);
    }
    // With the outer scope gone the delete is refused again, and the count of 1 shows that the
    // record is still there.
    QCOMPARE(run(Server, QStringLiteral("delete from jjgzl")).kind, DbFailure::Kind::PaidRecord);
    QCOMPARE(column(Server, QStringLiteral("select count(*) from jjgzl")), QStringList{QStringLiteral("1")});
}

void tst_pgschema::cascadesAndViewWrites()
{
    for (const QString &c : {File, Server}) {
        // Statements run in this order on both engines. Employees get xh 1 and 2; record 1, of
        // employee 1, is paid, while record 2 and the time work belong to employee 2 and stay
        // unpaid. Deleting employee 2 takes both with him, and one piece record remains.
        for (const char *s : {"insert into pinming(dm, mc) values ('P1', '衬衫')",
                              "insert into zgqk(bh, xm) values ('001', '张三')",
                              "insert into zgqk(bh, xm) values ('002', '李四')",
                              "insert into jjgzl(zgxh, pmdm, gzrq, sl, dj) values (1, 'P1', '2024-03-05 00:00:00', 10, 5000)",
                              "insert into jjgzl(zgxh, pmdm, gzrq, sl, dj) values (2, 'P1', '2024-03-05 00:00:00', 1, 5000)",
                              "update jjgzl set yxbz = 0, pc = '202403' where xh = 1",
                              "insert into jsgzl(zgxh, gzrq, gzsj, xsgz) values (2, '2024-03-05 00:00:00', 8, 100000)",
                              "insert into pmgx(pmdm, gxdm, gxmc, dj) values ('P1', 'G1', '裁剪', 3500)",
                              // a renamed product follows into the paid record; an employee goes with his unpaid records
                              "update pinming set dm = 'P2' where dm = 'P1'",
                              "delete from zgqk where xh = 2",
                              // the views write their tables
                              "insert into v_zgqk(\"职工编号\", \"姓名\") values ('003', '王五')",
                              "update v_zgqk set \"姓名\" = '张三丰' where \"职工编号\" = '001'"}) {
            // The engine's own text goes into the failure, because the loop runs many statements
            // on two engines and the line alone would not tell which one failed.
            const DbFailure f = run(c, QString::fromUtf8(s));
            QVERIFY2(f.ok(), qPrintable(c + u':' + QString::fromUtf8(s) + u':' + f.engineText));
        }
    }
    for (const char *t : {"jjgzl", "jsgzl", "zgqk", "pmgx", "pinming"})
        QCOMPARE(rowsOf(Server, QLatin1String(t), {QStringLiteral("lrrq")}), rowsOf(File, QLatin1String(t), {QStringLiteral("lrrq")}));
    // The one record left is the paid one, so its new product code shows that the rename passes
    // through the protection of paid records.
    QCOMPARE(column(Server, QStringLiteral("select pmdm from jjgzl")), QStringList{QStringLiteral("P2")});
    // The insert through the view gave no status, so this value was filled in on the way to the
    // table.
    QCOMPARE(column(Server, QStringLiteral("select zt from zgqk where bh = '003'")), QStringList{QStringLiteral("在职")});
    // A new record's entry time is the local time as stored text, as on the file.
    const QString entered = column(Server, QStringLiteral("select lrrq from jjgzl")).value(0);
    // Ten minutes leave room for a slow run. In a zone eight hours ahead a UTC stamp would seem
    // 28800 seconds old and fail.
    QVERIFY2(QDateTime::fromString(entered, QStringLiteral("yyyy-MM-dd HH:mm:ss")).secsTo(QDateTime::currentDateTime()) < 600, qPrintable(entered));
}

// The schema's functions and the views' computed columns give the same values on both engines.
void tst_pgschema::sameFunctionValues_data()
{
    // The table holds expressions only, with no expected values: the file's answer is the measure
    // for the server.
    QTest::addColumn<QString>("expression");
    QTest::newRow("year") << "year('2024-03-05 08:09:10')";
    QTest::newRow("month") << "month('2024-03-05 08:09:10')";
    QTest::newRow("day") << "day('2024-03-05 08:09:10')";
    QTest::newRow("year of nothing") << "year(null)";
    QTest::newRow("month of a word") << "month('abc')";
    QTest::newRow("day of a short text") << "day('2024-03')";
    QTest::newRow("iif true") << "iif(1 > 0, 'a', 'b')";
    QTest::newRow("iif false") << "iif(1 < 0, 2, 3)";
    // PostgreSQL reads 2.345 as an exact decimal and SQLite as a binary fraction just beside it,
    // so halves are where the two could part.
    QTest::newRow("round half up") << "round(2.345, 2)";
    QTest::newRow("round negative") << "round(-1.235, 2)";
    QTest::newRow("round money") << "round(123456 / 10000.0, 2)";
    // Both have to count characters: these are 4, although they take 12 bytes in UTF-8.
    QTest::newRow("length of Chinese") << "length('计件工资')";
    QTest::newRow("substr") << "substr('2024-03-05 00:00:00', 1, 7)";
    QTest::newRow("coalesce") << "coalesce(null, 5)";
}

void tst_pgschema::sameFunctionValues()
{
    QFETCH(QString, expression);
    const QString sql = QStringLiteral("select ") + expression;
    const QStringList onFile = column(File, sql);
    // A failed statement gives an empty list, and two failures would compare as equal; asking for
    // one row first prevents that.
    QCOMPARE(onFile.size(), 1);
    QCOMPARE(column(Server, sql), onFile);
}

// jjgzctl makedb on a server: the system database listing the shipped account
// set, a program folder configured for them; a second run changes nothing.
void tst_pgschema::makedbOnAServer()
{
    // A second server name beside the one init used: here it is the system database that makedb
    // creates, and the account database's name is derived from it.
    const Config::DbServer s = testServer();
    QTemporaryDir folder;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList args = {QStringLiteral("makedb"), folder.filePath(QStringLiteral("home")), QStringLiteral("--engine"),
                              QStringLiteral("postgresql"), QStringLiteral("--host"), s.host, QStringLiteral("--user"), s.user,
                              QStringLiteral("--name"), s.name};
    // Runs the real command as its own process, with the program's path supplied by the build as
    // JJGZCTL.
    p.start(QStringLiteral(JJGZCTL), args);
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitCode(), 0);
    const QString account = Delivery::serverAccountName(s.name);
    // The output is the two database names, system first, and nothing else.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), s.name + u',' + account);
    QString error;
    QVERIFY2(succeeded(ServerDb::open(QStringLiteral("makedb-system"), s, s.name), &error), qPrintable(error));
    // A set on a server has no folder, so the path is expected to be empty; coalesce lets null and
    // an empty text both count as that.
    QCOMPARE(column(QStringLiteral("makedb-system"), QStringLiteral("select name || ',' || filename || ',' || coalesce(filepath, '') from zt")),
             QStringList{QStringLiteral("默认,") + account + u','});
    QSqlDatabase::database(QStringLiteral("makedb-system"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("makedb-system"));
    // Points the program at the folder makedb has just configured, so Config reads what the
    // command wrote there.
    Globals().programFolder = folder.filePath(QStringLiteral("home")) + u'/';
    Config::DbServer read;
    QVERIFY(Config::usesServer(&read));
    QCOMPARE(read.host, s.host);
    QCOMPARE(read.user, s.user);
    QCOMPARE(read.name, s.name);
    // The port was not among the arguments, so this is the value that applies when none is given.
    QCOMPARE(read.port, 5432);
    Globals().programFolder = m_dir.path() + u'/';
    // The test's own folder names no server, so the answer follows the program folder and is not
    // kept from the call before.
    QVERIFY(!Config::usesServer());

    // Again: refused, with the database named, and nothing dropped.
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb"), QStringLiteral("--engine"), QStringLiteral("postgresql"),
                                      QStringLiteral("--host"), s.host, QStringLiteral("--user"), s.user, QStringLiteral("--name"), s.name});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    // Without a folder argument the refusal can only come from the database that already exists.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("已经有这个数据库，不会覆盖:") + s.name));
    QVERIFY(valueKept(ServerDb::exists(s, account), &error));
    // An unreachable server: a Chinese message, exit 1.
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("makedb"), QStringLiteral("--engine"), QStringLiteral("postgresql"),
                                      QStringLiteral("--host"), folder.filePath(QStringLiteral("nowhere")), QStringLiteral("--user"),
                                      s.user, QStringLiteral("--name"), QStringLiteral("other")});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("无法连接数据库服务器")));
    // cleanup knows only the database of init, so the two made here are dropped by hand, after
    // their connections were closed above.
    QVERIFY(succeeded(ServerDb::drop(s, account), &error));
    QVERIFY(succeeded(ServerDb::drop(s, s.name), &error));
}

// An account set in use (employees, a paid batch, unpaid records, deductions,
// time work, a photo, the reversal's audit row) copied to a server: every
// table agrees in count and sums, every row is the same, the paid flags and
// batch labels with them; new rows continue the keys; the set is listed in
// the server's system database; jjgzctl migrate reports the same.
void tst_pgschema::migrationCopiesEveryRowAndChecks()
{
    // A program folder of its own with the data module open; the migration reads its account from
    // there and not from the pair init made.
    TestHome home;
    TDataModule1 &dm = home.openDataModule();
    Q_UNUSED(dm);
    const QString acc = TDataModule1::ADOConnection1;
    // Values chosen to be easy to damage: quantities of 2.5 and 0.125, a negative deduction,
    // Chinese text, and a photo with a zero byte in it. Records 1 and 2 are paid and record 3 is
    // not. The pay-out row fits its records: 10 times 3500 is 35000, and 7.5 times 120000 is
    // 900000.
    for (const char *s : {"insert into chejian(dm, mc) values ('01', '裁剪车间')",
                          "insert into pinming(dm, mc) values ('P1', '衬衫')",
                          "insert into pmgx(pmdm, gxdm, gxmc, dj, mrbzgzl) values ('P1', 'G1', '裁剪', 3500, 12.5)",
                          "insert into zgqk(bh, xm, cjdm, photo) values ('001', '张三', '01', x'89504e470d0a1a0a00ff')",
                          "insert into zgqk(bh, xm, cjdm) values ('002', '李四', '01')",
                          "insert into jjgzl(zgxh, pmdm, gxdm, cjdm, gzrq, lrrq, sl, dj, czr) values "
                          "(1, 'P1', 'G1', '01', '2024-03-01 00:00:00', '2024-03-01 08:00:00', 10, 3500, '录入员'), "
                          "(2, 'P1', 'G1', '01', '2024-03-02 00:00:00', '2024-03-02 08:00:00', 2.5, 3500, '录入员'), "
                          "(2, 'P1', 'G1', '01', '2024-03-03 00:00:00', '2024-03-03 08:00:00', 0.125, 3333, '录入员')",
                          "insert into jsgzl(zgxh, cjdm, gzrq, lrrq, gzsj, xsgz) values (1, '01', '2024-03-01 00:00:00', '2024-03-01 08:00:00', 7.5, 120000)",
                          "insert into kkjb(zgxh, cjdm, gzrq, lrrq, je, bz) values (2, '01', '2024-03-01 00:00:00', '2024-03-01 08:00:00', -50000, '迟到')",
                          "update jjgzl set yxbz = 0, pc = '202403' where xh <= 2",
                          "update jsgzl set yxbz = 0, pc = '202403'",
                          "insert into sfgzb(bh, xm, cjdm, jjgz, jsgz, pc, ny) values ('001', '张三', '01', 35000, 900000, '202403', '202403')",
                          "insert into ffcxjl(pc, ny, czr, cxsj, rs, jls, jjgz, yy) values ('202402', '202402', '系统管理员', '2024-03-01 09:00:00', 1, 1, 100, '发错了')"})
        QCOMPARE(run(acc, QString::fromUtf8(s)).kind, DbFailure::Kind::None);

    const Config::DbServer s = testServer();
    // The account goes into a database of its own; s.name itself stands for the system database
    // that lists the accounts.
    const QString database = s.name + QStringLiteral("_jjgz");
    const Migration::Result r = Migration::copyToServer(s, database);
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("记录数、金额和每条记录的内容核对一致")), qPrintable(r.message));
    QVERIFY(r.tables.size() > 40);
    // Looks at the migration's own findings; the row comparison further down repeats the check
    // without relying on them.
    for (const Migration::TableCheck &t : r.tables)
        QVERIFY2(t.differences.isEmpty() && t.fileRows == t.serverRows, qPrintable(t.table));

    QString error;
    QVERIFY2(succeeded(ServerDb::open(Copy, s, database), &error), qPrintable(error));
    const QStringList tables = column(acc, QStringLiteral(
        "select name from sqlite_master where type = 'table' and name not like 'sqlite%' and name <> 'jjgz_guard'"));
    // No clock columns are named this time: entry times are data to be copied, so they have to
    // match exactly.
    for (const QString &t : tables)
        QCOMPARE(rowsOf(Copy, t.toLower()), rowsOf(acc, t));
    // Each record reads key, paid flag and batch, so 3:1:- is the unpaid third record with no
    // batch.
    QCOMPARE(column(Copy, QStringLiteral("select xh || ':' || yxbz || ':' || coalesce(pc, '-') from jjgzl order by xh")),
             (QStringList{QStringLiteral("1:0:202403"), QStringLiteral("2:0:202403"), QStringLiteral("3:1:-")}));
    // New rows continue the copied keys; the copied paid rows stay protected.
    QCOMPARE(run(Copy, QStringLiteral("insert into jjgzl(zgxh, sl, dj) values (1, 1, 1)")).kind, DbFailure::Kind::None);
    // Keys 1 to 3 came with the copy, so the next has to be 4; a counter left at its start would
    // collide with them.
    QCOMPARE(column(Copy, QStringLiteral("select max(xh) from jjgzl")), QStringList{QStringLiteral("4")});
    QCOMPARE(run(Copy, QStringLiteral("delete from jjgzl where xh = 1")).kind, DbFailure::Kind::PaidRecord);
    QSqlDatabase::database(Copy, false).close();
    QSqlDatabase::removeDatabase(Copy);

    // Adds the copied account to the list in the system database, where a program opened on this
    // server finds it by name.
    QVERIFY2(succeeded(Migration::listOnServer(s, database, QStringLiteral("默认")), &error), qPrintable(error));
    QVERIFY2(succeeded(ServerDb::open(QStringLiteral("migrated-system"), s, s.name), &error), qPrintable(error));
    QCOMPARE(column(QStringLiteral("migrated-system"), QStringLiteral("select name || ',' || filename from zt")),
             QStringList{QStringLiteral("默认,") + database});
    QSqlDatabase::database(QStringLiteral("migrated-system"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("migrated-system"));

    // The command: one line per table, all agreeing; listed again without a second row; the folder's jjgz.ini unchanged.
    const QString database2 = s.name + QStringLiteral("_copy");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The operator's name goes in as an argument, the password through the environment.
    env.insert(QStringLiteral("JJGZ_PASSWORD"), QString());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(JJGZCTL), {QStringLiteral("--home"), home.folder(), QStringLiteral("--operator"), QStringLiteral("系统管理员"),
                                      QStringLiteral("migrate"), QStringLiteral("--to-postgresql"), QStringLiteral("--host"), s.host,
                                      QStringLiteral("--user"), s.user, QStringLiteral("--name"), s.name, QStringLiteral("--database"),
                                      database2});
    QVERIFY(p.waitForFinished(WaitCeilingMs));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    // A line reads table, rows in the file, rows on the server, verdict.
    QVERIFY(out.contains(QStringLiteral("jjgzl,3,3,一致\n")));
    QVERIFY(out.contains(QStringLiteral("sfgzb,1,1,一致\n")));
    // One line for each table the direct copy reported, so a table left out by the command would
    // show in the count.
    QCOMPARE(out.count(u'\n'), int(tables.size()));
    QVERIFY(!out.contains(QStringLiteral("记录数:")));
    // Without --switch the folder goes on using the file, so no engine may have been written into
    // its settings.
    QVERIFY(!IniFile(home.file(QStringLiteral("jjgz.ini"))).readString(QStringLiteral("DataBase"), QStringLiteral("Engine"), QString()).size());

    // With --switch the folder then works on the server: the same command gives the same figures before and after.
    auto ctl = [&](const QStringList &args, QString *output) {
        // Returns the exit code and both output streams as one text, since a refusal writes to the
        // error stream. A run that does not end in time gives -1, which matches neither 0 nor 1
        // below.
        QProcess c;
        c.setProcessEnvironment(env);
        c.start(QStringLiteral(JJGZCTL), QStringList{QStringLiteral("--home"), home.folder(), QStringLiteral("--operator"),
                                                     QStringLiteral("系统管理员")} + args);
        if (!c.waitForFinished(WaitCeilingMs))
            return -1;
        *output = QString::fromUtf8(c.readAllStandardOutput()) + QString::fromUtf8(c.readAllStandardError());
        return c.exitCode();
    };
    const QStringList bankFile{QStringLiteral("bankfile"), QStringLiteral("--batch"), QStringLiteral("202403"), QStringLiteral("--out"),
                               home.file(QStringLiteral("bank.csv"))};
    QString onFile, onServer, switched;
    // Run while the folder still uses the file: its output is the reference, and it leaves the
    // record of a written bank file that the run after the switch has to find.
    QCOMPARE(ctl(bankFile, &onFile), 0);
    QFile iniFile(home.file(QStringLiteral("jjgz.ini")));
    QVERIFY(iniFile.open(QIODevice::ReadOnly));
    // The raw bytes, to compare with the backup that the switch leaves.
    const QByteArray iniBefore = iniFile.readAll();
    iniFile.close();
    const QString database3 = s.name + QStringLiteral("_switched");
    QCOMPARE(ctl({QStringLiteral("migrate"), QStringLiteral("--to-postgresql"), QStringLiteral("--host"), s.host, QStringLiteral("--user"),
                  s.user, QStringLiteral("--name"), s.name, QStringLiteral("--database"), database3, QStringLiteral("--switch")},
                 &switched),
             0);
    QVERIFY2(switched.contains(QStringLiteral("本程序文件夹已改用数据库服务器上的帐套") + database3), qPrintable(switched));
    const IniFile ini(home.file(QStringLiteral("jjgz.ini")));
    QCOMPARE(ini.readString(QStringLiteral("DataBase"), QStringLiteral("Engine"), QString()), QStringLiteral("postgresql"));
    QCOMPARE(ini.readString(QStringLiteral("DataBase"), QStringLiteral("Name"), QString()), s.name);
    // The same File entry that held a path for a file account now holds the database name.
    QCOMPARE(ini.readString(QStringLiteral("Account"), QStringLiteral("File"), QString()), database3);
    QFile kept(home.file(QStringLiteral("jjgz迁移前备份.ini")));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), iniBefore);
    // Switching leaves the old account file where it was, so together with the settings backup the
    // folder can be turned back.
    QVERIFY(QFile::exists(home.file(QStringLiteral("jjgz.mdb"))));
    // The record of the file written before came along: the batch is not sent again unasked.
    QCOMPARE(ctl(bankFile, &onServer), 1);
    // The refusal names the batch and the file written earlier. That path was recorded while the
    // account was still a file, so it can only have come over with the copied data.
    QVERIFY2(onServer.contains(QStringLiteral("批次202403：") + QDir::toNativeSeparators(home.file(QStringLiteral("bank.csv")))),
             qPrintable(onServer));
    // With --again the file is written once more, and the output must equal that of the run on the
    // file account.
    QCOMPARE(ctl(bankFile + QStringList{QStringLiteral("--again")}, &onServer), 0);
    QCOMPARE(onServer, onFile);
    // Four databases were made here, three copies and the system database; each is dropped by
    // name, as cleanup does not know them.
    QVERIFY(succeeded(ServerDb::drop(s, database3), &error));
    QVERIFY(succeeded(ServerDb::drop(s, database2), &error));
    QVERIFY(succeeded(ServerDb::drop(s, database), &error));
    QVERIFY(succeeded(ServerDb::drop(s, s.name), &error));
    Globals().programFolder = m_dir.path() + u'/';
}

// A value the server will not take (a text the file keeps in a number
// column): the migration fails naming the table, and no database is left.
void tst_pgschema::migrationRefusedByTheServerLeavesNothing()
{
    TestHome home;
    home.openDataModule();
    const QString acc = TDataModule1::ADOConnection1;
    QCOMPARE(run(acc, QStringLiteral("insert into zgqk(bh, xm) values ('001', '张三')")).kind, DbFailure::Kind::None);
    // SQLite stores a text in a number column when it cannot be converted, so this insert succeeds
    // on the file; PostgreSQL columns are strictly typed.
    QCOMPARE(run(acc, QStringLiteral("insert into jjgzl(zgxh, sl, dj) values (1, 'abc', 100)")).kind, DbFailure::Kind::None);
    const Config::DbServer s = testServer();
    const QString database = s.name + QStringLiteral("_jjgz");
    const Migration::Result r = Migration::copyToServer(s, database);
    QVERIFY(!r.ok);
    // The message has to say that nothing was migrated and name the table, so that the user can
    // find the bad value.
    QVERIFY2(r.message.startsWith(QStringLiteral("迁移失败，没有迁移")) && r.message.contains(QStringLiteral("jjgzl")), qPrintable(r.message));
    QVERIFY(!r.message.contains(QLatin1String("ERROR")));
    QString error;
    QVERIFY(!valueKept(ServerDb::exists(s, database), &error));
    // exists also reports through error, so an empty text shows that the server answered no and
    // that the question itself did not fail.
    QVERIFY(error.isEmpty());
    Globals().programFolder = m_dir.path() + u'/';
}

// Text the file holds in another encoding (a name typed by an old GBK
// program) arrives on the server changed although counts and sums agree:
// the content check names the table and nothing is left on the server.
void tst_pgschema::migrationComparesEveryValue()
{
    TestHome home;
    home.openDataModule();
    const QString acc = TDataModule1::ADOConnection1;
    // "张三" in GBK bytes, stored as text.
    QCOMPARE(run(acc, QStringLiteral("insert into zgqk(bh, xm) values ('001', cast(x'd5c5c8fd' as text))")).kind, DbFailure::Kind::None);
    // A row in proper UTF-8 beside the damaged one, so the check has to report exactly one
    // differing record out of two.
    QCOMPARE(run(acc, QStringLiteral("insert into zgqk(bh, xm) values ('002', '李四')")).kind, DbFailure::Kind::None);
    const Config::DbServer s = testServer();
    const QString database = s.name + QStringLiteral("_jjgz");
    const Migration::Result r = Migration::copyToServer(s, database);
    QVERIFY(!r.ok);
    QVERIFY2(r.message.contains(QStringLiteral("记录数、金额或内容与原帐套不一致，没有迁移")), qPrintable(r.message));
    // The loop alone would pass if zgqk were not in the list, so finding it is recorded and
    // checked afterwards.
    bool named = false;
    for (const Migration::TableCheck &t : r.tables) {
        if (t.table == QLatin1String("zgqk")) {
            // Equal counts show that the content check, and not the number of rows, found the
            // difference.
            QCOMPARE(t.fileRows, t.serverRows);
            QCOMPARE(t.differences, QStringList{QStringLiteral("内容: 1条记录的内容不一致(文字按原来的字节核对)")});
            named = true;
        } else {
            // The other tables have to stay free of findings, so a comparison that complains too
            // readily fails as well.
            QVERIFY2(t.differences.isEmpty(), qPrintable(t.table + u' ' + t.differences.join(u';')));
        }
    }
    QVERIFY(named);
    QString error;
    // The rows had already been copied when the difference was found, so the database has to be
    // removed again.
    QVERIFY(!valueKept(ServerDb::exists(s, database), &error));
    Globals().programFolder = m_dir.path() + u'/';
}

QTEST_GUILESS_MAIN(tst_pgschema)
#include "tst_pgschema.moc"
