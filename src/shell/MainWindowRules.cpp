/*
 * Builds the texts of the main window's panels and title, adds missing rows to modules and
 * permission, and puts the company picture into a file. The two Ensure functions count first and
 * insert only on a certain zero. Their queries go through countOf() and exec(), which share the
 * data module's ADOQueryComm, so one result must be finished before the next statement starts.
 */
#include "MainWindowRules.h"

#include "datastore/Engine.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"
#include "employees/TCompany.h"

#include <QDate>
#include <QFile>

namespace MainWindowRules {

QString statusDateText()
{
    // One date serves both the weekday and the week number, so the two agree even if midnight
    // passes in between.
    const QDate today = QDate::currentDate();
    return TodayText() + QStringLiteral("   ") + WeekdayName(today) + QStringLiteral("   第")
        + QString::number(WeekOfYear(today)) + QStringLiteral("周");
}

QString operatorPanelText() { return QStringLiteral("操作员:") + Globals().operatorName; }

QString backupPanelText()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select backuppath, auto from backup"), q);
    if (!res || q.recordCount() != 1)
        return QString();
    return q.value(1).toBool() ? QStringLiteral("【自动备份到") + q.value(0).toString() + QStringLiteral("】")
                               : QStringLiteral("【手工备份】");
}

QString windowTitle(const QString &companyName, const QString &accountName)
{
    return companyName + QStringLiteral(" 计件工资管理系统Ver") + FileVersionText() + u'[' + accountName
        + QStringLiteral("帐套]");
}

namespace {

int countOf(const QString &sql, const QVariantList &params)
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    DbResult res;
    res = OpenSql(sql, q, params);
    // A failed query gives -1, not 0, so callers that test for 0 insert nothing when the count is
    // unknown. The value is read before close(), which frees the shared query for the next
    // statement.
    const int n = bool(res) && !q.eof() ? q.value(0).toInt() : -1;
    q.close();
    return n;
}

void exec(const QString &sql, const QVariantList &params)
{
    // Must live until ExecSql returns: the server grant scope covers just this one statement.
    const Engine::ServerGrantScope scope(TDataModule1::ADOConnection1, Engine::ServerGrantScope::Kind::Grants);
    DbResult res;
    res = ExecSql(sql, DataModule1()->ADOQueryComm, params);
}

} // namespace

void EnsureBatchDeductionModule()
{
    if (countOf(QStringLiteral("select count(*) from modules where ActionName = ?"), {QStringLiteral("ActionPlkkjblr")}) != 0)
        return;
    exec(QStringLiteral("insert into modules(ActionName, name, actor) values (?, ?, ?)"),
         {QStringLiteral("ActionPlkkjblr"), QStringLiteral("批量扣款加班录入"), 1});
    exec(QStringLiteral("insert into permission(empid, ActionName) values (1, ?)"), {QStringLiteral("ActionPlkkjblr")});
}

void EnsureGzbCxModule()
{
    if (countOf(QStringLiteral("select count(*) from modules where ActionName = ?"), {QStringLiteral("ActionGzbCx")}) != 0)
        return;
    exec(QStringLiteral("insert into modules(ActionName, name, actor) values (?, ?, ?)"),
         {QStringLiteral("ActionGzbCx"), QStringLiteral("工资表查询"), 2});
    exec(QStringLiteral("insert into permission(empid, ActionName) values (1, ?)"), {QStringLiteral("ActionGzbCx")});
    // Reached only when the modules row was missing; once that row exists, later calls return
    // above without looking at this grant.
    if (countOf(QStringLiteral("select count(*) from permission where empid = 1 and ActionName = ?"),
                {QStringLiteral("ActionPermission")}) == 0)
        exec(QStringLiteral("insert into permission(empid, ActionName) values (1, ?)"),
             {QStringLiteral("ActionPermission")});
}

QString writeCompanyPicture()
{
    const QString path = Globals().programFolder + QStringLiteral("tmp.jpg");
    // The old file goes first, so an account set without a picture does not show one left by
    // another.
    if (QFile::exists(path))
        QFile::remove(path);
    const QByteArray bytes = TCompany::picture();
    if (!bytes.isEmpty()) {
        // The file object ends with this block, which flushes and closes the file before its path
        // is handed out.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    return QFile::exists(path) ? path : QString();
}

} // namespace MainWindowRules
