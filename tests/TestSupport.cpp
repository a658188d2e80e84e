#include "TestSupport.h"

#include <QSqlQuery>

#include <QProcess>

#include "datastore/AppContext.h"
#include "datastore/Delivery.h"
#include "datastore/ServerDb.h"

#include <QSqlError>
#include <QUuid>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QtTest>

QString deliveredTemplateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        QString error;
        if (!succeeded(Delivery::makeProgramFolder(dir.path()), &error))
            qFatal("cannot make the delivered folder: %s", qPrintable(error));
        made = true;
    }
    return dir.path() + u'/';
}

void keysFollowRows(const QString &connection)
{
    if (testsOnServer())
        QSqlQuery(arrangement(connection)).exec(QStringLiteral("select jjgz_set_identities()"));
}

// Rows 1 and 2 give "1,2"; no rows give an empty string, which differs from a failed statement.
QString joinedRows(const QString &sql, const QString &connection)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        return QStringLiteral("<failed>");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out.join(u',');
}

namespace {
const QLatin1String ArrangementPrefix("test-owner-");
}

QSqlDatabase arrangement(const QString &connection)
{
    QSqlDatabase program = QSqlDatabase::database(connection, false);
    if (program.driverName() != QLatin1String("QPSQL"))
        return program;
    const QString name = ArrangementPrefix + program.databaseName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
        QSqlDatabase::removeDatabase(name);
    }
    Config::DbServer server;
    QString error;
    if (!Config::usesServer(&server) || !succeeded(ServerDb::open(name, server.administration(), program.databaseName()), &error))
        qWarning("arrangement connection not opened: %s", qPrintable(error));
    return QSqlDatabase::database(name, false);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool testsOnServer()
{
    return qEnvironmentVariable("JJGZ_TEST_ENGINE") == QLatin1String("postgresql");
}

QString testServerHost()
{
    // The test command starts a server of its own for each run, in a folder
    // named after the run (the ctest process, parent of every test it runs);
    // a folder that holds a server's socket itself is used as it is.
    const QString base = qEnvironmentVariable("JJGZ_TEST_PG_HOST");
    if (base.isEmpty() || QFile::exists(base + QStringLiteral("/.s.PGSQL.5432")))
        return base;
    return base + QStringLiteral("/run-%1").arg(qint64(getppid()));
}

Config::DbServer testServer()
{
    Config::DbServer s;
    s.host = testServerHost();
    s.user = QStringLiteral("jjgz_clerk");
    s.adminUser = QStringLiteral("jjgz_admin");
    s.name = QStringLiteral("h") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return s;
}

namespace {

// The system database and account set every test home of this program
// copies: made once from the delivered scripts, dropped when the program
// ends. A copy takes a fraction of the scripts' time.
const Config::DbServer &serverTemplate()
{
    static Config::DbServer t;
    if (t.name.isEmpty()) {
        t = testServer();
        t.name = QStringLiteral("t") + t.name.mid(1);
        QString error;
        if (!succeeded(Delivery::makeServerDatabases(t), &error))
            qFatal("server template databases: %s", qPrintable(error));
        qAddPostRoutine([] {
            ServerDb::drop(t, Delivery::serverAccountName(t.name));
            ServerDb::drop(t, t.name);
        });
    }
    return t;
}

// The databases of server as copies of the template: made by the owner role
// as makeServerDatabases makes them, the day-to-day role's rights on them
// given again (they belong to a database, not to its contents), and the
// system database's account-set row naming the copy's account set.
void copyServerDatabases(const Config::DbServer &server)
{
    const Config::DbServer &t = serverTemplate();
    const QString admin = QStringLiteral("test-copy-") + server.name;
    QString error;
    bool ok = succeeded(ServerDb::open(admin, server.administration(), QStringLiteral("postgres")), &error);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(admin, false));
        for (const auto &[copy, source] : {std::pair{server.name, t.name},
                                           std::pair{Delivery::serverAccountName(server.name), Delivery::serverAccountName(t.name)}}) {
            ok = ok && q.exec(QStringLiteral("create database %1 template %2").arg(ServerDb::quotedName(copy), ServerDb::quotedName(source)));
            // The settings of a database (the account set's search path) are
            // the database's own, not its contents: set again as the source has them.
            QSqlQuery settings(QSqlDatabase::database(admin, false));
            settings.prepare(QStringLiteral("select unnest(s.setconfig) from pg_db_role_setting s join pg_database d on d.oid = s.setdatabase "
                                            "where d.datname = ? and s.setrole = 0"));
            settings.addBindValue(source);
            ok = ok && settings.exec();
            while (ok && settings.next()) {
                const QString setting = settings.value(0).toString();
                ok = q.exec(QStringLiteral("alter database %1 set %2 = %3")
                                .arg(ServerDb::quotedName(copy), setting.section(u'=', 0, 0), setting.section(u'=', 1)));
            }
            if (!ok)
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(admin);
    ok = ok && succeeded(ServerDb::grantDayToDay(server, server.name), &error)
         && succeeded(ServerDb::grantDayToDay(server, Delivery::serverAccountName(server.name)), &error);
    if (ok) {
        ok = succeeded(ServerDb::open(admin, server.administration(), server.name), &error);
        QSqlQuery q(QSqlDatabase::database(admin, false));
        q.prepare(QStringLiteral("update zt set filename = ? where filename = ?"));
        q.addBindValue(Delivery::serverAccountName(server.name));
        q.addBindValue(Delivery::serverAccountName(t.name));
        ok = ok && q.exec() && q.numRowsAffected() == 1;
        if (!ok && error.isEmpty())
            error = q.lastError().text();
        QSqlDatabase::database(admin, false).close();
        QSqlDatabase::removeDatabase(admin);
    }
    if (!ok)
        qFatal("server databases: %s", qPrintable(error));
}

} // namespace

TestHome::TestHome()
{
    const QString src = deliveredTemplateFolder();
    for (const QString &name : QDir(src).entryList(QDir::Files))
        QFile::copy(src + name, m_dir.path() + u'/' + name);
    AppContext &g = Globals();
    g = AppContext();
    g.programFolder = folder();
    if (testsOnServer()) {
        // The same program folder, its account set and system database on the test server.
        m_server = testServer();
        copyServerDatabases(m_server);
        if (!Delivery::writeServerSettings(file(QStringLiteral("jjgz.ini")), m_server))
            qFatal("server settings not written");
        // The server opens the privileged scopes (pay-out, reversal, deleting
        // paid records, grants) only for a signed-in operator: the shipped
        // administrator, who has no password and every grant.
        g.operatorId = QStringLiteral("1");
    }
}

TestHome::~TestHome()
{
    m_dm.reset();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(ArrangementPrefix)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (!m_server.name.isEmpty()) {
        ServerDb::drop(m_server, Delivery::serverAccountName(m_server.name));
        ServerDb::drop(m_server, m_server.name);
    }
    Globals() = AppContext();
}

QString TestHome::folder() const { return m_dir.path() + u'/'; }

TDataModule1 &TestHome::openDataModule()
{
    m_dm = std::make_unique<TDataModule1>();
    QString error;
    if (!succeeded(m_dm->openSystem(file(QStringLiteral("db.mdb"))), &error))
        qFatal("system database: %s", qPrintable(error));
    const QString account = m_server.name.isEmpty() ? file(QStringLiteral("jjgz.mdb")) : Delivery::serverAccountName(m_server.name);
    if (!succeeded(m_dm->openAccount(account), &error))
        qFatal("account database: %s", qPrintable(error));
    return *m_dm;
}

QString pdfText(const QString &pdf, const QStringList &options)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(WaitCeilingMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::unique_ptr<Engine::PayoutRows> payoutRowsScope(const QString &sql, const QString &connection)
{
    if (!sql.simplified().startsWith(QLatin1String("insert into sfgzb"), Qt::CaseInsensitive))
        return nullptr;
    return std::make_unique<Engine::PayoutRows>(connection);
}

bool startPausedAt(QProcess &p, const QString &program, const QStringList &args, const char *point)
{
    QProcessEnvironment env = p.processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment() : p.processEnvironment();
    env.insert(QStringLiteral("JJGZ_PAUSE_AT"), QString::fromLatin1(point));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.setReadChannel(QProcess::StandardError);
    const QByteArray mark = QByteArray("jjgz: paused at ") + point;
    QByteArray said;
    while (!said.contains(mark)) {
        if (!p.waitForReadyRead(WaitCeilingMs) && p.state() != QProcess::Running)
            return false;
        said += p.readAllStandardError();
    }
    return true;
}
