#include "Backup.h"
#include "datastore/DbError.h"

#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/Prompt.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Backup {

namespace {

const QString RestoreConnection = QStringLiteral("RestoreConnection");
const QString DoneText = QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件");

QString accountPath()
{
    if (TDataModule1 *dm = DataModule1(); dm && !dm->accountPath().isEmpty())
        return dm->accountPath();
    return Config::resolvePath(Globals().accountFile);
}

// Two spellings of one file are the same file.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

void reopenAccount(const QString &path)
{
    if (TDataModule1 *dm = DataModule1(); dm && !dm->accountOpen())
        dm->openAccount(path);
}

void closeRestoreConnection()
{
    Engine::closeConnection(RestoreConnection);
}

QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("pragma table_info(\"%1\")").arg(table)))
        while (q.next())
            names << q.value(1).toString();
    return names;
}

// An older backup lacks the version table: its rows are copied table by
// table into the current database. The whole copy is one transaction, so a
// failure leaves the current data as it was; a row the current tables refuse
// is dropped.
bool restoreOlderFormat(QSqlDatabase backup, QSqlDatabase current, QString *error)
{
    static const char *const deleteOrder[] = {"jjgzl", "jsgzl", "kkjb", "sfgzb", "zgqk", "workproc",
                                              "workplan", "chejian", "pmgx", "pinming", "company"};
    static const char *const copyOrder[] = {"company", "chejian", "pinming", "pmgx", "workplan", "workproc",
                                            "zgqk", "jjgzl", "jsgzl", "kkjb", "sfgzb"};
    static const QStringList autonumbered = {QStringLiteral("pmgx"), QStringLiteral("zgqk"), QStringLiteral("jjgzl"),
                                             QStringLiteral("jsgzl"), QStringLiteral("kkjb")};
    QSqlQuery q(current);
    if (!q.exec(QStringLiteral("begin immediate"))) {
        *error = DbFailure::fromSqlError(q.lastError()).message();
        return false;
    }
    auto fail = [&](const QString &text) {
        *error = text;
        QSqlQuery(current).exec(QStringLiteral("rollback"));
        return false;
    };
    // The current records, paid ones included, make way for the backup's.
    Engine::PaidRecordDeletes paidDeletes(current.connectionName());
    for (const char *t : deleteOrder)
        if (!q.exec(QStringLiteral("delete from \"%1\"").arg(QLatin1String(t))))
            return fail(DbFailure::fromSqlError(q.lastError()).message());
    for (const char *t : copyOrder) {
        const QString table = QLatin1String(t);
        const int first = autonumbered.contains(table) ? 1 : 0;
        const QStringList from = columnsOf(backup, table).mid(first);
        const QStringList to = columnsOf(current, table).mid(first);
        const int n = int(qMin(from.size(), to.size()));
        if (n == 0)
            continue;
        QStringList source, target, marks;
        for (int i = 0; i < n; ++i) {
            source << u'"' + from[i] + u'"';
            target << u'"' + to[i] + u'"';
            marks << QStringLiteral("?");
        }
        QSqlQuery read(backup);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("select %1 from \"%2\"").arg(source.join(u','), table)))
            continue; // the backup lacks this table
        QSqlQuery write(current);
        if (!write.prepare(QStringLiteral("insert into \"%1\"(%2) values (%3)").arg(table, target.join(u','), marks.join(u','))))
            return fail(DbFailure::fromSqlError(write.lastError()).message());
        while (read.next()) {
            for (int i = 0; i < n; ++i)
                write.bindValue(i, read.value(i));
            write.exec(); // a refused row is dropped
        }
    }
    if (!q.exec(QStringLiteral("commit")))
        return fail(DbFailure::fromSqlError(q.lastError()).message());
    return true;
}

} // namespace

QString proposedName(const QString &accountName, const QDate &day)
{
    return accountName + QStringLiteral("的备份") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

void BackupAccount()
{
    Prompt &ui = Ui::prompt();
    ui.message(QStringLiteral("备份数据需要单用户操作，请确认其它用户已经退出！"));
    const QString source = accountPath();
    const QString target = ui.saveFileName(QStringLiteral("数据备份"),
                                           QFileInfo(source).absolutePath() + u'/'
                                               + proposedName(Globals().accountName, QDate::currentDate()),
                                           QStringLiteral("*.mdb"));
    if (target.isEmpty())
        return;
    Ui::BusyCursor busy;
    if (TDataModule1 *dm = DataModule1())
        dm->closeAccount();
    // Overwriting the account file itself would destroy it: compared as files, not only as text.
    if (sameFile(target, source)) {
        busy.release();
        ui.message(QStringLiteral("备份文件不能和源文件相同,无法备份"));
        reopenAccount(source);
        return;
    }
    if (QFile::exists(target)) {
        if (!ui.askYesNo(QStringLiteral("文件已经存在,覆盖吗?"), QStringLiteral("询问"), Prompt::Icon::Question)) {
            busy.release();
            ui.message(QStringLiteral("请更换保存位置或删除后，再操作"));
            reopenAccount(source);
            return;
        }
        QFile::remove(target);
    }
    const bool ok = CompactDatabase(source, target);
    busy.release();
    ui.message(ok ? QStringLiteral("备份成功") : QStringLiteral("备份操作失败"));
    reopenAccount(source);
}

Settings readSettings()
{
    Settings s;
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    if (q.exec(QStringLiteral("select backuppath, auto from backup limit 1")) && q.next()) {
        s.stored = true;
        s.path = q.value(0).toString();
        s.automatic = q.value(1).toBool();
    }
    return s;
}

bool saveSettings(const QString &path, bool automatic, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(TDataModule1::ADOConnection1, false);
    Transaction tx(TDataModule1::ADOConnection1);
    QSqlQuery q(db);
    bool ok = tx.begun() && q.exec(QStringLiteral("delete from backup"))
        && q.prepare(QStringLiteral("insert into backup(backuppath, auto) values (?, ?)"))
        && (q.addBindValue(path), q.addBindValue(automatic ? 1 : 0), q.exec());
    if (ok) {
        q.finish();
        ok = tx.commit();
    }
    if (!ok && error)
        *error = (tx.failure().ok() ? DbFailure::fromSqlError(q.lastError()) : tx.failure()).message();
    return ok;
}

QString panelText(bool automatic)
{
    return automatic ? QStringLiteral("【自动备份】") : QStringLiteral("【手工备份】");
}

RestoreOutcome Restore(const QString &backupFile)
{
    Prompt &ui = Ui::prompt();
    AppContext &g = Globals();
    QString error;
    QString name;
    int names = 0;
    if (Engine::openFile(RestoreConnection, backupFile, Config::databasePassword(), &error)) {
        QSqlQuery q(QSqlDatabase::database(RestoreConnection, false));
        if (q.exec(QStringLiteral("select name from account")))
            while (q.next()) {
                name = q.value(0).toString();
                ++names;
            }
    }
    if (names != 1) {
        closeRestoreConnection();
        ui.message(QStringLiteral("取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！"));
        return RestoreOutcome::EndProgram;
    }
    if (name != g.accountName) {
        closeRestoreConnection();
        ui.message(QStringLiteral("要恢复的帐套名称：") + name + QStringLiteral("不同于当前帐套名称:") + g.accountName
                   + QStringLiteral("，不能恢复，请新建同名帐套再恢复或者用打开其他帐套的方法打开备份帐套！系统将退出！"));
        return RestoreOutcome::EndProgram;
    }
    bool currentFormat;
    {
        QSqlQuery q(QSqlDatabase::database(RestoreConnection, false));
        currentFormat = q.exec(QStringLiteral("select * from version"));
    }
    if (!currentFormat) {
        ui.message(QStringLiteral("系统将从较早版本的数据备份中恢复!"));
        QString copyError;
        const bool ok = restoreOlderFormat(QSqlDatabase::database(RestoreConnection, false),
                                           QSqlDatabase::database(TDataModule1::ADOConnection1, false), &copyError);
        closeRestoreConnection();
        if (!ok) {
            // Nothing was changed: the copy is one transaction.
            ui.message(QStringLiteral("数据恢复失败：") + copyError);
            return RestoreOutcome::EndProgram;
        }
        ui.message(DoneText);
        return RestoreOutcome::EndProgram;
    }
    closeRestoreConnection();
    if (!ui.askYesNo(QStringLiteral("数据恢复将覆盖掉当前数据库中的数据，请慎重考虑是否恢复，真的恢复吗?"), QString(),
                     Prompt::Icon::Question)) {
        ui.message(QStringLiteral("没有进行数据恢复!"));
        return RestoreOutcome::Stay;
    }
    const QString current = accountPath();
    if (TDataModule1 *dm = DataModule1())
        dm->closeAccount();
    const QString target = g.programFolder + g.accountName + QStringLiteral(".mdb");
    const QString old = g.programFolder + QStringLiteral("old_") + g.accountName + QStringLiteral(".mdb");
    // The earlier file is kept as old_<name>.mdb, and the target is replaced
    // in one step by the copy (written aside, then renamed), so a failed copy
    // never leaves the account set without its database.
    bool ok = true;
    if (QFile::exists(target))
        ok = CopyFileTo(target, old);
    ok = ok && CopyFileTo(backupFile, target);
    if (!ok) {
        ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。"));
        reopenAccount(current);
        return RestoreOutcome::Stay;
    }
    g.accountFile = target;
    if (QFile::exists(g.programFolder + QLatin1String(Config::FileName)))
        Config::writeValue(QStringLiteral("Account"), QStringLiteral("File"), target);
    ui.message(DoneText);
    return RestoreOutcome::EndProgram;
}

} // namespace Backup
