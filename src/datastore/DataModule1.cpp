#include "DataModule1.h"
#include "DbError.h"

#include "AccountGuard.h"

#include "Config.h"
#include "Engine.h"
#include "ServerDb.h"

#include <QFileInfo>

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
TDataModule1 *g_module = nullptr;
}

TDataModule1 *DataModule1() { return g_module; }

// The newest module becomes the one DataModule1() returns.
TDataModule1::TDataModule1() { g_module = this; }

// The pointer is cleared only if it still refers to this object, so destroying an older module
// does not unhook a newer one.
TDataModule1::~TDataModule1()
{
    closeAll();
    if (g_module == this)
        g_module = nullptr;
}

// On a server an account set is a database: its name stands where a file's path would.
static QString serverDatabase(const QString &path)
{
    // Just the last part of the path is used: "/data/jj2020" gives "jj2020", and a bare name
    // passes unchanged.
    return QFileInfo(path).fileName();
}

// Opens a connection to the server's database; a connection that did not open is not left behind.
static DbResult openOnServer(const QString &connection, const Config::DbServer &server, const QString &database)
{
    Engine::closeConnection(connection);
    const DbResult opened = ServerDb::open(connection, server, database);
    if (!opened)
        Engine::closeConnection(connection);
    return opened;
}

DbResult TDataModule1::openAccount(const QString &path, Guard guard)
{
    ADOQueryComm.close();
    Config::DbServer server;
    if (Config::usesServer(&server)) {
        const DbResult opened = openOnServer(ADOConnection1, server, serverDatabase(path));
        m_accountPath = opened ? serverDatabase(path) : QString();
        if (opened)
            DbFailure::connectionRestored();
        return opened;
    }
    DbResult opened = Engine::openFile(ADOConnection1, path, Config::databasePassword());
    if (opened) {
        // Files of earlier versions get the paid-record protection on opening.
        QSqlDatabase db = QSqlDatabase::database(ADOConnection1, false);
        opened = Engine::upgradeAccount(db);
        // A file whose guard was doctored is not opened for work (only for its repair).
        if (opened && guard == Guard::Check && Engine::accountFormatVersion(db) >= Engine::CurrentAccountFormat) {
            const QStringList problems = AccountGuard::problems(db);
            if (!problems.isEmpty()) {
                qWarning("account guard: %s", qPrintable(problems.join(QStringLiteral("; "))));
                opened = DbFailure::other(AccountGuard::refusalText(problems));
            }
        }
        if (!opened)
            Engine::closeConnection(ADOConnection1);
    }
    // An account file made apart from the system file (an earlier
    // installation, a copy) takes the system file's guard: the next start
    // derives the key once for both.
    if (opened) {
        QSqlDatabase system = QSqlDatabase::database(ADOConnection2, false);
        QSqlDatabase account = QSqlDatabase::database(ADOConnection1, false);
        if (system.isOpen() && system.driverName() == QLatin1String("QSQLITE"))
            Engine::shareGuard(system, account, Config::databasePassword());
    }
    m_accountPath = opened ? path : QString();
    if (opened)
        DbFailure::connectionRestored();
    return opened;
}

bool TDataModule1::connectionsAlive() const
{
    for (const QString &name : {ADOConnection1, ADOConnection2}) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isValid())
            continue;   // never opened: nothing was lost
        if (!db.isOpen())
            return false;
        if (db.driverName() == QLatin1String("QPSQL") && !QSqlQuery(db).exec(QStringLiteral("select 1")))
            return false;
    }
    return true;
}

DbResult TDataModule1::reopen()
{
    const QString system = m_systemPath, account = m_accountPath;
    if (!system.isEmpty())
        if (DbResult opened = openSystem(system); !opened)
            return opened;
    if (!account.isEmpty())
        return openAccount(account);
    return {};
}

DbResult TDataModule1::openSystem(const QString &path)
{
    ADOQueryComm2.close();
    Config::DbServer server;
    const DbResult opened = Config::usesServer(&server) ? openOnServer(ADOConnection2, server, server.name)
                                                        : Engine::openFile(ADOConnection2, path, Config::databasePassword());
    if (!opened)
        return opened;
    // The selection and budget tables of this program, private to it.
    QSqlDatabase db = QSqlDatabase::database(ADOConnection2, false);
    if (DbResult made = Engine::makeWorkingTablesPrivate(db); !made) {
        Engine::closeConnection(ADOConnection2);
        return made;
    }
    m_systemPath = path;
    return {};
}

DbResult TDataModule1::openScratch(const QString &path)
{
    Config::DbServer server;
    if (Config::usesServer(&server)) {
        // The scratch connection serves the making of account sets: the administration role.
        return openOnServer(ADOConnection3, server.administration(), serverDatabase(path));
    }
    return Engine::openFile(ADOConnection3, path, Config::databasePassword());
}

void TDataModule1::closeAccount()
{
    // As in opening, the statement is closed before its connection.
    ADOQueryComm.close();
    Engine::closeConnection(ADOConnection1);
    m_accountPath.clear();
}

void TDataModule1::closeSystem()
{
    m_systemPath.clear();
    ADOQueryComm2.close();
    Engine::closeConnection(ADOConnection2);
}

void TDataModule1::closeScratch() { Engine::closeConnection(ADOConnection3); }

void TDataModule1::closeAll()
{
    closeAccount();
    closeSystem();
    closeScratch();
}

bool TDataModule1::accountOpen() const
{
    // contains() comes first so that an unregistered name is not looked up, and false keeps the
    // question from opening the connection.
    return QSqlDatabase::contains(ADOConnection1) && QSqlDatabase::database(ADOConnection1, false).isOpen();
}

bool TDataModule1::systemOpen() const
{
    return QSqlDatabase::contains(ADOConnection2) && QSqlDatabase::database(ADOConnection2, false).isOpen();
}

