#include "Delivery.h"
#include "DbError.h"

#include "Engine.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// The schema and delivery files are resources of the core library.
static void initResources() { Q_INIT_RESOURCE(schema); }

namespace Delivery {

bool createAccountDatabase(const QString &path, const QString &password, QString *error)
{
    initResources();
    return Engine::createFile(path, {QStringLiteral(":/schema/account.sql"), QStringLiteral(":/schema/account_data.sql"),
                                       QStringLiteral(":/schema/account_guard.sql"), QStringLiteral(":/schema/account_reversal.sql"),
                                       QStringLiteral(":/schema/account_lists.sql")},
                              password, error);
}

bool createSystemDatabase(const QString &path, const QString &password, QString *error)
{
    initResources();
    return Engine::createFile(path, {QStringLiteral(":/schema/system.sql")}, password, error);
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

} // namespace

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
    initResources();
    QFile tmpl(QStringLiteral(":/delivery/jjgz.ini"));
    QFile out(ini);
    if (!tmpl.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
        || out.write(tmpl.readAll()) < 0 || !out.flush()) {
        if (error)
            *error = QStringLiteral("无法写入配置文件:") + ini;
        return false;
    }
    out.close();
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
    // The help file and the workbook templates are written when missing.
    for (const QString &name : {QStringLiteral("help.html"), QStringLiteral("记工票模板.xls"), QStringLiteral("产品信息导入模板.xls"),
                                QStringLiteral("工序信息导入模板.xls"), QStringLiteral("职工基本信息导入模板.xls")}) {
        const QString target = d.filePath(name);
        if (QFile::exists(target))
            continue;
        QFile::copy(QStringLiteral(":/delivery/") + name, target);
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return true;
}

} // namespace Delivery
