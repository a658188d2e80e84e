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
    initResources();
    return {QStringLiteral(":/schema/account.sql"),          QStringLiteral(":/schema/account_data.sql"),
            QStringLiteral(":/schema/account_guard.sql"),    QStringLiteral(":/schema/account_reversal.sql"),
            QStringLiteral(":/schema/account_lists.sql"),    QStringLiteral(":/schema/account_dates.sql"),
            QStringLiteral(":/schema/account_names.sql"),    QStringLiteral(":/schema/account_wages.sql"),
            QStringLiteral(":/schema/account_paid.sql"),     QStringLiteral(":/schema/account_payout.sql"),
            QStringLiteral(":/schema/account_tax.sql"),      QStringLiteral(":/schema/account_pretax.sql")};
}

bool createAccountDatabase(const QString &path, const QString &password, QString *error)
{
    return Engine::createFile(path, accountScripts(), password, error);
}

bool createSystemDatabase(const QString &path, const QString &password, QString *error)
{
    initResources();
    return Engine::createFile(path, {QStringLiteral(":/schema/system.sql")}, password, error);
}

QStringList deliveredFileNames()
{
    return {QStringLiteral("help.html"), QStringLiteral("记工票模板.xls"), QStringLiteral("产品信息导入模板.xls"),
            QStringLiteral("工序信息导入模板.xls"), QStringLiteral("职工基本信息导入模板.xls")};
}

namespace {

bool listShippedAccount(const QString &systemDb, const QString &password, QString *error)
{
    const QString name = QStringLiteral("delivery-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = Engine::openFile(name, systemDb, password, error);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"));
        q.addBindValue(QStringLiteral("默认"));
        q.addBindValue(QLatin1String(AccountDbName));
        q.addBindValue(QStringLiteral(".\\"));
        q.addBindValue(QStringLiteral("系统自带的空帐套"));
        ok = q.exec();
        if (!ok && error)
            *error = DbFailure::fromSqlError(q.lastError()).message();
    }
    Engine::closeConnection(name);
    return ok;
}

// The help file and the workbook templates, written when missing.
void writeHelpAndTemplates(const QDir &d)
{
    for (const QString &name : deliveredFileNames()) {
        const QString target = d.filePath(name);
        if (QFile::exists(target))
            continue;
        QFile::copy(QStringLiteral(":/delivery/") + name, target);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

// The delivered jjgz.ini written at ini.
bool writeDeliveredIni(const QString &ini, QString *error)
{
    initResources();
    QFile tmpl(QStringLiteral(":/delivery/jjgz.ini"));
    QFile out(ini);
    if (!tmpl.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(tmpl.readAll()) < 0 || !out.flush()) {
        if (error)
            *error = QStringLiteral("无法写入配置文件:") + ini;
        return false;
    }
    return true;
}

} // namespace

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

bool makeProgramFolder(const QString &dir, QString *error)
{
    QDir d(dir);
    if (!d.exists() && !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建目录:") + dir;
        return false;
    }
    const QString ini = d.filePath(QStringLiteral("jjgz.ini"));
    const QString sys = d.filePath(QLatin1String(SystemDbName));
    const QString acc = d.filePath(QLatin1String(AccountDbName));
    for (const QString &f : {ini, sys, acc}) {
        if (QFile::exists(f)) {
            if (error)
                *error = QStringLiteral("文件已经存在，不会覆盖:") + f;
            return false;
        }
    }
    if (!writeDeliveredIni(ini, error))
        return false;
    IniFile settings(ini);
    QString password = QString::fromUtf8(qgetenv("JJGZ_DB_PASSWORD"));
    if (!password.isEmpty())
        settings.writeString(QStringLiteral("DataBase"), QStringLiteral("Password"), password);
    else
        password = settings.readString(QStringLiteral("DataBase"), QStringLiteral("Password"), QString());
    if (password.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有设置数据库密码");
        return false;
    }
    if (!createSystemDatabase(sys, password, error) || !listShippedAccount(sys, password, error)
        || !createAccountDatabase(acc, password, error)) {
        QFile::remove(ini);
        QFile::remove(sys);
        QFile::remove(acc);
        return false;
    }
    writeHelpAndTemplates(d);
    return true;
}

QString serverAccountName(const QString &systemName)
{
    return systemName + QStringLiteral("_jjgz");
}

QStringList serverAccountScripts()
{
    return {QStringLiteral(":/schema/postgresql/account.sql"), QStringLiteral(":/schema/account_data.sql"),
            QStringLiteral(":/schema/postgresql/account_current.sql")};
}

bool makeServerDatabases(const Config::DbServer &server, QString *error)
{
    initResources();
    const QString account = serverAccountName(server.name);
    for (const QString &db : {server.name, account}) {
        QString lookError;
        const bool found = ServerDb::exists(server, db, &lookError);
        if (!lookError.isEmpty() || found) {
            if (error)
                *error = found ? QStringLiteral("数据库服务器上已经有这个数据库，不会覆盖:") + db : lookError;
            return false;
        }
    }
    if (!ServerDb::create(server, server.name, {QStringLiteral(":/schema/postgresql/system.sql")}, error))
        return false;
    bool ok = ServerDb::create(server, account, serverAccountScripts(), error);
    if (ok) {
        const QString name = QStringLiteral("delivery-") + QUuid::createUuid().toString(QUuid::Id128);
        ok = ServerDb::open(name, server.administration(), server.name, error);
        if (ok) {
            QSqlQuery q(QSqlDatabase::database(name, false));
            q.prepare(QStringLiteral("insert into zt(name, filename, filepath, memo) values (?, ?, ?, ?)"));
            q.addBindValue(QStringLiteral("默认"));
            q.addBindValue(account);
            q.addBindValue(QString());
            q.addBindValue(QStringLiteral("系统自带的空帐套"));
            ok = q.exec();
            if (!ok && error)
                *error = DbFailure::fromSqlError(q.lastError()).message();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!ok) {
        ServerDb::drop(server, account, nullptr);
        ServerDb::drop(server, server.name, nullptr);
    }
    return ok;
}

bool makeServerProgramFolder(const QString &dir, const Config::DbServer &server, QString *error)
{
    QDir d(dir);
    if (!d.exists() && !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建目录:") + dir;
        return false;
    }
    const QString ini = d.filePath(QStringLiteral("jjgz.ini"));
    if (QFile::exists(ini)) {
        if (error)
            *error = QStringLiteral("文件已经存在，不会覆盖:") + ini;
        return false;
    }
    if (!writeDeliveredIni(ini, error))
        return false;
    if (!writeServerSettings(ini, server)) {
        QFile::remove(ini);
        if (error)
            *error = QStringLiteral("无法写入配置文件:") + ini;
        return false;
    }
    writeHelpAndTemplates(d);
    return true;
}

} // namespace Delivery
