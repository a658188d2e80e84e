/*
 * Builds what a new installation needs, either as a program folder with embedded database files or
 * as databases on a PostgreSQL server with a folder whose jjgz.ini points to them.
 * makeProgramFolder() does all of the first form; the second is split between
 * makeServerDatabases() and makeServerProgramFolder(), which need the same server settings to fit
 * together. In both forms the system database gets a row in zt that leads to the account database.
 * Databases and settings files already there are refused, not overwritten.
 */
#include "Delivery.h"
#include "DbError.h"

#include "Engine.h"
#include "IniFile.h"
#include "ServerDb.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// The schema and delivery files are resources of the core library.
static void initResources() { Q_INIT_RESOURCE(schema); }

namespace Delivery {

QStringList accountScripts()
{
    // Q_INIT_RESOURCE registers resources that a linker may otherwise leave out of a program using
    // a static library, so this must run before a ":/schema" or ":/delivery" path is opened.
    initResources();
    // account_data.sql and account_commands.sql are also in serverAccountScripts(), so a change to
    // either has to suit both database engines.
    return {QStringLiteral(":/schema/account.sql"),          QStringLiteral(":/schema/account_data.sql"),
            QStringLiteral(":/schema/account_guard.sql"),    QStringLiteral(":/schema/account_reversal.sql"),
            QStringLiteral(":/schema/account_lists.sql"),    QStringLiteral(":/schema/account_dates.sql"),
            QStringLiteral(":/schema/account_names.sql"),    QStringLiteral(":/schema/account_wages.sql"),
            QStringLiteral(":/schema/account_paid.sql"),     QStringLiteral(":/schema/account_payout.sql"),
            QStringLiteral(":/schema/account_tax.sql"),      QStringLiteral(":/schema/account_pretax.sql"),
            QStringLiteral(":/schema/account_commands.sql")};
}

DbResult createAccountDatabase(const QString &path, const QString &password)
{
    return Engine::createFile(path, accountScripts(), password);
}

DbResult createSystemDatabase(const QString &path, const QString &password)
{
    initResources();
    return Engine::createFile(path, {QStringLiteral(":/schema/system.sql")}, password);
}

QStringList deliveredFileNames()
{
    return {QStringLiteral("help.html"), QStringLiteral("记工票模板.xls"), QStringLiteral("产品信息导入模板.xls"),
            QStringLiteral("工序信息导入模板.xls"), QStringLiteral("职工基本信息导入模板.xls")};
}

namespace {

DbResult listShippedAccount(const QString &systemDb, const QString &password)
{
    // A fresh UUID in the name keeps this short-lived connection from replacing another one, as Qt
    // does when a name is used twice.
    const QString name = QStringLiteral("delivery-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DbResult result = Engine::openFile(name, systemDb, password);
    if (result) {
        // The query lives only inside this block, so it is gone before the connection is closed
        // below; Qt wants no query left on a connection being removed. The false stops database()
        // from opening the connection itself.
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"));
        q.addBindValue(QStringLiteral("默认"));
        q.addBindValue(QLatin1String(AccountDbName));
        q.addBindValue(QStringLiteral(".\\"));
        q.addBindValue(QStringLiteral("系统自带的空帐套"));
        if (!q.exec())
            result = DbFailure::fromSqlError(q.lastError());
    }
    Engine::closeConnection(name);
    return result;
}

// The help file and the workbook templates, written when missing.
void writeHelpAndTemplates(const QDir &d)
{
    for (const QString &name : deliveredFileNames()) {
        const QString target = d.filePath(name);
        // A file already there is kept, so a template the user has changed survives.
        if (QFile::exists(target))
            continue;
        QFile::copy(QStringLiteral(":/delivery/") + name, target);
        // Files copied out of Qt resources arrive read-only, so the owner is given the right to
        // write.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

// The delivered jjgz.ini written at ini.
DbResult writeDeliveredIni(const QString &ini)
{
    initResources();
    QFile tmpl(QStringLiteral(":/delivery/jjgz.ini"));
    QFile out(ini);
    // The template is opened first, so if that fails the target is neither created nor emptied.
    // flush() brings out a write error while it can still be reported. Opening the target empties
    // an existing file, which is why the callers check for one beforehand.
    if (!tmpl.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(tmpl.readAll()) < 0 || !out.flush())
        return DbFailure::other(QStringLiteral("无法写入配置文件:") + ini);
    return {};
}

} // namespace

// The chain stops at the first value that cannot be written and leaves the earlier ones in the
// file; makeServerProgramFolder() then removes it. AdminUser is written only when one is given.
bool writeServerSettings(const QString &ini, const Config::DbServer &server)
{
    IniFile settings(ini);
    const QString section = QStringLiteral("DataBase");
    // The server's password is the server user's own: given by JJGZ_DB_PASSWORD, or written here by the administrator.
    return settings.writeString(section, QStringLiteral("Engine"), QStringLiteral("postgresql"))
        && settings.writeString(section, QStringLiteral("Host"), server.host)
        && settings.writeString(section, QStringLiteral("Port"), QString::number(server.port))
        && settings.writeString(section, QStringLiteral("User"), server.user)
        && settings.writeString(section, QStringLiteral("Name"), server.name)
        && settings.writeString(section, QStringLiteral("Password"), QString())
        && (server.adminUser.isEmpty() || settings.writeString(section, QStringLiteral("AdminUser"), server.adminUser))
        && settings.writeString(QStringLiteral("Account"), QStringLiteral("File"), serverAccountName(server.name));
}

DbResult makeProgramFolder(const QString &dir)
{
    QDir d(dir);
    if (!d.exists() && !QDir().mkpath(dir))
        return DbFailure::other(QStringLiteral("无法创建目录:") + dir);
    const QString ini = d.filePath(QStringLiteral("jjgz.ini"));
    const QString sys = d.filePath(QLatin1String(SystemDbName));
    const QString acc = d.filePath(QLatin1String(AccountDbName));
    // All three are checked before anything is written, so the clean-up further down can only
    // remove files that this run made.
    for (const QString &f : {ini, sys, acc}) {
        if (QFile::exists(f))
            return DbFailure::other(QStringLiteral("文件已经存在，不会覆盖:") + f);
    }
    if (DbResult written = writeDeliveredIni(ini); !written)
        return written;
    IniFile settings(ini);
    // A password from the environment wins and is stored in the new jjgz.ini, so the settings
    // agree with the databases created next; otherwise the one in the delivered file is used.
    QString password = QString::fromUtf8(qgetenv("JJGZ_DB_PASSWORD"));
    if (!password.isEmpty())
        settings.writeString(QStringLiteral("DataBase"), QStringLiteral("Password"), password);
    else
        password = settings.readString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
    if (password.isEmpty())
        return DbFailure::other(QStringLiteral("没有设置数据库密码"));
    // The system database must come first because listShippedAccount() inserts into its zt table.
    // Each later step runs only if the one before succeeded.
    DbResult result = createSystemDatabase(sys, password);
    if (result)
        result = listShippedAccount(sys, password);
    if (result)
        result = createAccountDatabase(acc, password);
    // A half-made set is taken away whole; a file left behind would make the next run stop at the
    // check for existing files.
    if (!result) {
        QFile::remove(ini);
        QFile::remove(sys);
        QFile::remove(acc);
        return result;
    }
    writeHelpAndTemplates(d);
    return {};
}

// Both the zt row and the Account setting in jjgz.ini use this name, so they stay in step:
// "factory" gives "factory_jjgz".
QString serverAccountName(const QString &systemName)
{
    return systemName + QStringLiteral("_jjgz");
}

QStringList serverAccountScripts()
{
    return {QStringLiteral(":/schema/postgresql/account.sql"), QStringLiteral(":/schema/account_data.sql"),
            QStringLiteral(":/schema/account_commands.sql"), QStringLiteral(":/schema/postgresql/account_current.sql")};
}

DbResult makeServerDatabases(const Config::DbServer &server)
{
    initResources();
    const QString account = serverAccountName(server.name);
    for (const QString &db : {server.name, account}) {
        // Two answers are in one value here: found as a condition tells whether the server could
        // be asked, and found.value() whether the database exists.
        const DbValue<bool> found = ServerDb::exists(server, db);
        if (!found)
            return found.result();
        if (found.value())
            return DbFailure::other(QStringLiteral("数据库服务器上已经有这个数据库，不会覆盖:") + db);
    }
    if (DbResult made = ServerDb::create(server, server.name, {QStringLiteral(":/schema/postgresql/system.sql")}); !made)
        return made;
    DbResult result = ServerDb::create(server, account, serverAccountScripts());
    if (result) {
        const QString name = QStringLiteral("delivery-") + QUuid::createUuid().toString(QUuid::Id128);
        result = ServerDb::open(name, server.administration(), server.name);
        if (result) {
            QSqlQuery q(QSqlDatabase::database(name, false));
            q.prepare(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"));
            q.addBindValue(QStringLiteral("默认"));
            // On a server the filename column holds the name of the account database, where
            // listShippedAccount() stores a file name.
            q.addBindValue(account);
            q.addBindValue(QString());
            q.addBindValue(QStringLiteral("系统自带的空帐套"));
            if (!q.exec())
                result = DbFailure::fromSqlError(q.lastError());
        }
        // This stands outside the block so that the query is destroyed first, and it also runs
        // when the insert failed.
        QSqlDatabase::removeDatabase(name);
    }
    // The check at the start found neither database, so both dropped here were made by this run.
    // result still holds the failure that led here.
    if (!result) {
        ServerDb::drop(server, account);
        ServerDb::drop(server, server.name);
    }
    return result;
}

// Prepares only the folder and does not contact the server; the databases come from
// makeServerDatabases().
DbResult makeServerProgramFolder(const QString &dir, const Config::DbServer &server)
{
    QDir d(dir);
    if (!d.exists() && !QDir().mkpath(dir))
        return DbFailure::other(QStringLiteral("无法创建目录:") + dir);
    const QString ini = d.filePath(QStringLiteral("jjgz.ini"));
    if (QFile::exists(ini))
        return DbFailure::other(QStringLiteral("文件已经存在，不会覆盖:") + ini);
    if (DbResult written = writeDeliveredIni(ini); !written)
        return written;
    if (!writeServerSettings(ini, server)) {
        // Without this removal the unfinished file would make the next attempt fail as already
        // existing.
        QFile::remove(ini);
        return DbFailure::other(QStringLiteral("无法写入配置文件:") + ini);
    }
    writeHelpAndTemplates(d);
    return {};
}

} // namespace Delivery
