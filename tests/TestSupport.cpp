#include "TestSupport.h"

#include <QSqlQuery>

#include <QProcess>

#include "datastore/AppContext.h"
#include "datastore/Delivery.h"
#include "datastore/ServerDb.h"

#include <QUuid>

#include <QDir>
#include <QFile>
#include <QtTest>

QString deliveredTemplateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        QString error;
        if (!Delivery::makeProgramFolder(dir.path(), &error))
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
    if (!Config::usesServer(&server) || !ServerDb::open(name, server.administration(), program.databaseName(), &error))
        qWarning("arrangement connection not opened: %s", qPrintable(error));
    return QSqlDatabase::database(name, false);
}

bool testsOnServer()
{
    return qEnvironmentVariable("JJGZ_TEST_ENGINE") == QLatin1String("postgresql");
}

Config::DbServer testServer()
{
    Config::DbServer s;
    s.host = qEnvironmentVariable("JJGZ_TEST_PG_HOST");
    s.user = QStringLiteral("jjgz_clerk");
    s.adminUser = QStringLiteral("jjgz_admin");
    s.name = QStringLiteral("h") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return s;
}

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
        QString error;
        if (!Delivery::makeServerDatabases(m_server, &error))
            qFatal("server databases: %s", qPrintable(error));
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
        ServerDb::drop(m_server, Delivery::serverAccountName(m_server.name), nullptr);
        ServerDb::drop(m_server, m_server.name, nullptr);
    }
    Globals() = AppContext();
}

QString TestHome::folder() const { return m_dir.path() + u'/'; }

TDataModule1 &TestHome::openDataModule()
{
    m_dm = std::make_unique<TDataModule1>();
    QString error;
    if (!m_dm->openSystem(file(QStringLiteral("db.mdb")), &error))
        qFatal("system database: %s", qPrintable(error));
    const QString account = m_server.name.isEmpty() ? file(QStringLiteral("jjgz.mdb")) : Delivery::serverAccountName(m_server.name);
    if (!m_dm->openAccount(account, &error))
        qFatal("account database: %s", qPrintable(error));
    return *m_dm;
}

QString pdfText(const QString &pdf, const QStringList &options)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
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
        if (!p.waitForReadyRead(60000) && p.state() != QProcess::Running)
            return false;
        said += p.readAllStandardError();
    }
    return true;
}
