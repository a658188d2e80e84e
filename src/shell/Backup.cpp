#include "Backup.h"
#include "datastore/DbError.h"

#include "datastore/AccountGuard.h"
#include "datastore/AppContext.h"
#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/OwnFiles.h"
#include "datastore/ServerDb.h"
#include "datastore/Prompt.h"
#include "datastore/SqlStatement.h"
#include "datastore/TempFiles.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace Backup {

namespace {

const QString RestoreConnection = QStringLiteral("RestoreConnection");
const QString DoneText = QStringLiteral("数据恢复完毕!，系统将退出！退出后请重新进入本软件");
const QString DamagedText = QStringLiteral("取得备份文件帐套名称出错，请确认备份文件是否已经损坏!,系统将退出！");

QString accountPath()
{
    if (TDataModule1 *dm = DataModule1(); dm && !dm->accountPath().isEmpty())
        return dm->accountPath();
    return Config::resolvePath(Globals().accountFile);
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

// The engine's own check of every page and index.
bool wholeDatabase(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma integrity_check")) || !q.next())
        return false;
    const QString first = q.value(0).toString();
    if (first != QLatin1String("ok"))
        qWarning("integrity check: %s", qPrintable(first));
    return first == QLatin1String("ok");
}

// Opens a database file and checks its password guard and its integrity.
bool openWhole(const QString &connection, const QString &file)
{
    if (!Engine::openFile(connection, file, Config::databasePassword()))
        return false;
    if (!wholeDatabase(QSqlDatabase::database(connection, false))) {
        Engine::closeConnection(connection);
        return false;
    }
    return true;
}

QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("pragma table_info(%1)").arg(Engine::quotedName(table))))
        while (q.next())
            names << q.value(1).toString();
    return names;
}

// An older backup lacks the version table: its rows are copied table by
// table into the current database, field by field in position, record
// numbers (xh) included, so that the work records stay with the employees
// whose serials they carry. The whole copy is one transaction, so a failure
// leaves the current data as they were; a row the current tables refuse is
// listed in *dropped.
DbResult restoreOlderFormat(QSqlDatabase backup, QSqlDatabase current, QStringList *dropped)
{
    static const char *const deleteOrder[] = {"jjgzl", "jsgzl", "kkjb", "sfgzb", "zgqk", "workproc",
                                              "workplan", "chejian", "pmgx", "pinming", "company"};
    static const char *const copyOrder[] = {"company", "chejian", "pinming", "pmgx", "workplan", "workproc",
                                            "zgqk", "jjgzl", "jsgzl", "kkjb", "sfgzb"};
    Transaction tx(current.connectionName());
    if (!tx.begun())
        return tx.failure();
    // The current records, paid ones included, make way for the backup's.
    Engine::PaidRecordDeletes paidDeletes(current.connectionName());
    QSqlQuery q(current);
    for (const char *t : deleteOrder)
        if (!q.exec(QStringLiteral("delete from %1").arg(Engine::quotedName(QLatin1String(t)))))
            return DbFailure::fromSqlError(q.lastError());
    for (const char *t : copyOrder) {
        const QString table = QLatin1String(t);
        const QStringList from = columnsOf(backup, table);
        const QStringList to = columnsOf(current, table);
        const int n = int(qMin(from.size(), to.size()));
        if (n == 0)
            continue;
        QStringList source, target, marks;
        for (int i = 0; i < n; ++i) {
            source << Engine::quotedName(from[i]);
            target << Engine::quotedName(to[i]);
            marks << QStringLiteral("?");
        }
        QSqlQuery read(backup);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("select %1 from %2").arg(source.join(u','), Engine::quotedName(table))))
            continue; // the backup lacks this table
        QSqlQuery write(current);
        if (!write.prepare(QStringLiteral("insert into %1(%2) values (%3)").arg(Engine::quotedName(table), target.join(u','), marks.join(u','))))
            return DbFailure::fromSqlError(write.lastError());
        int row = 0;
        while (read.next()) {
            ++row;
            for (int i = 0; i < n; ++i)
                write.bindValue(i, read.value(i));
            if (!write.exec()) {
                QStringList shown;
                for (int i = 0; i < qMin(n, 3); ++i)
                    shown << read.value(i).toString();
                *dropped << QStringLiteral("%1 第%2行(%3): %4")
                                .arg(table)
                                .arg(row)
                                .arg(shown.join(u','), DbFailure::fromSqlError(write.lastError()).message());
            }
        }
    }
    q.finish();
    if (!tx.commit())
        return tx.failure();
    return {};
}

} // namespace

QString proposedName(const QString &accountName, const QDate &day)
{
    return accountName + QStringLiteral("的备份") + day.toString(QStringLiteral("yyyyMMdd"))
        + (Config::usesServer() ? QStringLiteral(".dump") : QStringLiteral(".mdb"));
}

QString fileFilter()
{
    return Config::usesServer() ? QStringLiteral("备份文件 (*.dump)") : QStringLiteral("备份文件 (*.mdb)");
}

QString proposedFolder()
{
    // A server's set has no folder of its own.
    return Config::usesServer() ? Globals().programFolder : QFileInfo(accountPath()).absolutePath() + u'/';
}

QString backupResultText(BackupResult r)
{
    switch (r) {
    case BackupResult::Done: return QStringLiteral("备份成功");
    case BackupResult::SameAsOpenFile: return QStringLiteral("备份文件不能和源文件相同,无法备份");
    case BackupResult::Exists: return QStringLiteral("请更换保存位置或删除后，再操作");
    case BackupResult::BadTarget:
        return QStringLiteral("备份文件不能是程序自己的文件(配置文件、模板)、数据库的日志文件或者设备，也不能在不存在的文件夹中，请另选文件!");
    case BackupResult::Failed: break;
    }
    return QStringLiteral("备份操作失败");
}

namespace {

// A target a backup may write: a regular file (or a new name) in an existing
// folder, not one of the program's own files, and no journal of a database.
bool acceptableTarget(const QString &target)
{
    const QFileInfo fi(target);
    if (!QFileInfo(fi.absolutePath()).isDir())
        return false;
    if (fi.exists() && !fi.isFile() && !fi.isDir())
        return false;   // a device, a pipe, a socket
    const QString name = fi.fileName().toLower();
    for (const char *journal : {"-journal", "-wal", "-shm"})
        if (name.endsWith(QLatin1String(journal)))
            return false;
    for (const QString &own : OwnFiles::protectedFiles())
        if (OwnFiles::sameFile(target, own) && !OwnFiles::openDatabases().contains(own))
            return false;
    return true;
}

} // namespace

BackupResult backupTo(const QString &target, bool overwrite)
{
    if (!acceptableTarget(target))
        return BackupResult::BadTarget;
    Config::DbServer server;
    if (Config::usesServer(&server)) {
        // On a server the backup is the server's own archive of the account
        // set's database, a consistent copy taken while others keep working.
        if (QFileInfo::exists(target) && !overwrite)
            return BackupResult::Exists;
        if (QFileInfo(target).isDir())
            return BackupResult::Failed;
        TempFiles::sweep(QFileInfo(target).absolutePath());
        TempFile aside(target, "backup");
        const DbResult dumped = aside.ok() ? ServerDb::dump(server, accountPath(), aside.path())
                                           : DbFailure::other(QStringLiteral("无法写入备份文件"));
        const bool ok = dumped && aside.moveTo(target);
        if (!ok)
            qWarning("backup: %s", qPrintable(dumped.message()));
        return ok ? BackupResult::Done : BackupResult::Failed;
    }
    // The account file, the system database or any other open database as
    // the target would destroy it: compared as files, not as texts.
    for (const QString &open : OwnFiles::openDatabases())
        if (OwnFiles::sameFile(target, open))
            return BackupResult::SameAsOpenFile;
    if (QFileInfo::exists(target) && !overwrite)
        return BackupResult::Exists;
    if (QFileInfo(target).isDir())
        return BackupResult::Failed;
    const QString source = accountPath();
    // Leftovers of an interrupted backup into this folder go first.
    TempFiles::sweep(QFileInfo(target).absolutePath());
    TempFile aside(target, "backup");
    if (!aside.ok())
        return BackupResult::Failed;
    if (TDataModule1 *dm = DataModule1())
        dm->closeAccount();
    const bool ok = CompactDatabase(source, aside.path()) && aside.moveTo(target);
    reopenAccount(source);
    return ok ? BackupResult::Done : BackupResult::Failed;
}

void BackupAccount()
{
    Prompt &ui = Ui::prompt();
    ui.message(QStringLiteral("备份数据需要单用户操作，请确认其它用户已经退出！"));
    const QString target = ui.saveFileName(QStringLiteral("数据备份"),
                                           proposedFolder() + proposedName(Globals().accountName, QDate::currentDate()),
                                           fileFilter());
    if (target.isEmpty())
        return;
    Ui::BusyCursor busy;
    bool overwrite = false;
    BackupResult r = backupTo(target, false);
    if (r == BackupResult::Exists) {
        if (!ui.askYesNo(QStringLiteral("文件已经存在,覆盖吗?"), QStringLiteral("询问"), Prompt::Icon::Question)) {
            busy.release();
            ui.message(backupResultText(BackupResult::Exists));
            return;
        }
        overwrite = true;
    }
    if (overwrite)
        r = backupTo(target, true);
    busy.release();
    ui.message(backupResultText(r));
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

DbResult saveSettings(const QString &path, bool automatic)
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
    if (!ok)
        return tx.failure().ok() ? DbFailure::fromSqlError(q.lastError()) : tx.failure();
    return {};
}

QString panelText(bool automatic)
{
    return automatic ? QStringLiteral("【自动备份】") : QStringLiteral("【手工备份】");
}

namespace {

// The operator's yes to replacing the current data (or confirm's answer); a no is told.
bool restoreConfirmed(const std::function<bool()> &confirm)
{
    Prompt &ui = Ui::prompt();
    const bool yes = confirm ? confirm()
                             : ui.askYesNo(QStringLiteral("数据恢复将覆盖掉当前数据库中的数据，请慎重考虑是否恢复，真的恢复吗?"),
                                           QString(), Prompt::Icon::Question);
    if (!yes)
        ui.message(QStringLiteral("没有进行数据恢复!"));
    return yes;
}

// A restore on a server: the archive goes into a new database, which is
// checked and then takes the account set's place (in the system database's
// list and in jjgz.ini); the database it replaces is kept on the server.
RestoreOutcome restoreOnServer(const Config::DbServer &server, const QString &backupFile, const std::function<bool()> &confirm,
                               bool *restored)
{
    Prompt &ui = Ui::prompt();
    AppContext &g = Globals();
    if (!restoreConfirmed(confirm))
        return RestoreOutcome::Stay;
    const QString current = accountPath();
    const QString restoredDb = current.left(40) + u'_' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (const DbResult made = ServerDb::restoreNew(server, backupFile, restoredDb); !made) {
        ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。") + made.message());
        return RestoreOutcome::Stay;
    }
    // The restored database must be this account set's.
    QString name;
    int names = 0;
    {
        const QString check = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::Id128);
        if (ServerDb::open(check, server, restoredDb)) {
            QSqlQuery q(QSqlDatabase::database(check, false));
            if (q.exec(QStringLiteral("select name from account")))
                while (q.next()) {
                    name = q.value(0).toString();
                    ++names;
                }
            QSqlDatabase::database(check, false).close();
        }
        QSqlDatabase::removeDatabase(check);
    }
    if (names != 1 || name != g.accountName) {
        ServerDb::drop(server, restoredDb);
        ui.message(names != 1 ? DamagedText
                              : QStringLiteral("要恢复的帐套名称：") + name + QStringLiteral("不同于当前帐套名称:") + g.accountName
                                    + QStringLiteral("，不能恢复，请新建同名帐套再恢复或者用打开其他帐套的方法打开备份帐套！"));
        return RestoreOutcome::Stay;
    }
    // The restored database takes the account set's own name, so that every
    // program folder naming it (jjgz.ini, the account list) opens the
    // restored data; the replaced one is kept, closed to connections.
    if (TDataModule1 *dm = DataModule1())
        dm->closeAccount();
    const QString replaced = current.left(38) + QStringLiteral("_old_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (const DbResult swapped = ServerDb::replaceDatabase(server, current, restoredDb, replaced); !swapped) {
        ServerDb::drop(server, restoredDb);
        ui.message(swapped.kind() == DbFailure::Kind::Busy
                       ? QStringLiteral("数据库正被其他用户使用，没有恢复，当前数据没有改变。请其他用户退出(或者等正在进行的发放完成)后再恢复。")
                       : QStringLiteral("数据恢复失败，当前数据没有改变。") + swapped.message());
        reopenAccount(current);
        return RestoreOutcome::Stay;
    }
    ui.message(QStringLiteral("被替换的帐套数据库保留为") + replaced
               + QStringLiteral("，不能再连接；确认不再需要后，可以由数据库管理员删除(jjgzctl replaced列出这些数据库)。"),
               QString(), Prompt::Icon::Information);
    if (restored)
        *restored = true;
    ui.message(DoneText);
    return RestoreOutcome::EndProgram;
}

} // namespace

RestoreOutcome Restore(const QString &backupFile, const std::function<bool()> &confirm, bool *restored)
{
    Prompt &ui = Ui::prompt();
    AppContext &g = Globals();
    if (restored)
        *restored = false;
    if (!QFileInfo::exists(backupFile) || QFileInfo(backupFile).isDir()) {
        ui.message(QStringLiteral("用于恢复的备份文件不存在,请重新选择!"));
        return RestoreOutcome::Stay;
    }
    // A backup is a database file of its own: never the configuration, a
    // template, a journal of a database, a device or a pipe.
    if (!acceptableTarget(backupFile) || !QFileInfo(backupFile).isFile()) {
        ui.message(QStringLiteral("不能从程序自己的文件(配置文件、模板)、数据库的日志文件或者设备恢复，请另选备份文件!"));
        return RestoreOutcome::Stay;
    }
    Config::DbServer server;
    if (Config::usesServer(&server))
        return restoreOnServer(server, backupFile, confirm, restored);
    const QString current = accountPath();
    const QString target = g.programFolder + g.accountName + QStringLiteral(".mdb");
    const QString old = g.programFolder + QStringLiteral("old_") + g.accountName + QStringLiteral(".mdb");
    // Leftovers of an interrupted restore go first.
    TempFiles::sweep(g.programFolder);
    // A backup with an unfinished journal beside it is in use, or was left
    // in the middle of a write: its file alone is not what it holds.
    for (const char *journal : {"-journal", "-wal"})
        if (QFileInfo(backupFile + QLatin1String(journal)).size() > 0) {
            ui.message(QStringLiteral("备份文件旁边有没有写完的日志文件(") + QFileInfo(backupFile).fileName() + QLatin1String(journal)
                       + QStringLiteral(")，备份文件可能正在被其他程序使用，没有恢复，当前数据没有改变。"));
            return RestoreOutcome::Stay;
        }
    // The backup file itself is only read: it is copied beside the target,
    // and everything is checked (and brought to the current format) on the copy.
    TempFile staged(target, "restore");
    struct CloseFirst { ~CloseFirst() { closeRestoreConnection(); } } closeFirst; // before the copy goes
    if (!staged.ok() || !staged.copyFrom(backupFile)) {
        ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。"));
        return RestoreOutcome::Stay;
    }
    // Nothing is replaced by a file that is damaged or of another deployment.
    QString name;
    int names = 0;
    if (openWhole(RestoreConnection, staged.path())) {
        QSqlQuery q(QSqlDatabase::database(RestoreConnection, false));
        if (q.exec(QStringLiteral("select name from account")))
            while (q.next()) {
                name = q.value(0).toString();
                ++names;
            }
    }
    if (names != 1) {
        closeRestoreConnection();
        ui.message(DamagedText);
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
        // Rows are copied by value into the current tables, in one transaction
        // under the write lock, through the current file's own rules.
        ui.message(QStringLiteral("系统将从较早版本的数据备份中恢复!"));
        QStringList dropped;
        const DbResult copied = restoreOlderFormat(QSqlDatabase::database(RestoreConnection, false),
                                                   QSqlDatabase::database(TDataModule1::ADOConnection1, false), &dropped);
        closeRestoreConnection();
        if (!copied) {
            // Nothing was changed: the copy is one transaction.
            ui.message(QStringLiteral("数据恢复失败，当前数据没有改变：") + copied.message());
            return RestoreOutcome::EndProgram;
        }
        if (restored)
            *restored = true;
        if (!dropped.isEmpty())
            ui.message(QStringLiteral("以下%1条数据没有能够恢复：\n").arg(dropped.size()) + dropped.join(u'\n'),
                       QString(), Prompt::Icon::Warning);
        ui.message(DoneText);
        return RestoreOutcome::EndProgram;
    }
    closeRestoreConnection();
    if (!restoreConfirmed(confirm))
        return RestoreOutcome::Stay;
    {
        // The copy is brought to the current format (in the rollback journal
        // mode, whatever mode the backup had) and must hold the delivered
        // guard and nothing foreign: a doctored backup (a trigger that doubles
        // wages, one that makes an operator) is not restored.
        if (!openWhole(RestoreConnection, staged.path())) {
            ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。"));
            return RestoreOutcome::Stay;
        }
        QSqlDatabase copy = QSqlDatabase::database(RestoreConnection, false);
        QString upgradeError;
        QSqlQuery mode(copy);
        bool fit = mode.exec(QStringLiteral("pragma journal_mode")) && mode.next()
            && mode.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
        if (fit) {
            const DbResult upgraded = Engine::upgradeAccount(copy);
            fit = upgraded.ok();
            upgradeError = fit ? QString() : upgraded.message();
        }
        if (!fit) {
            mode.finish();
            closeRestoreConnection();
            ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。") + upgradeError);
            return RestoreOutcome::Stay;
        }
        mode.finish();
        const QStringList problems = AccountGuard::problems(copy);
        if (!problems.isEmpty()) {
            closeRestoreConnection();
            ui.message(QStringLiteral("备份文件的数据库结构被改动过，没有恢复，当前数据没有改变：") + problems.join(QStringLiteral("；")));
            return RestoreOutcome::Stay;
        }
    }
    closeRestoreConnection();
    if (TDataModule1 *dm = DataModule1())
        dm->closeAccount();
    // The target's content is replaced under the engine's write lock (every
    // program on the file sees the restored data; a run inside its
    // transaction keeps the restore from starting); the data replaced are
    // kept as old_<name>.mdb, copied under the same lock. The configuration
    // names the target, relative to the program folder, before the account
    // file used until now is free again.
    const QString stored = QStringLiteral(".\\") + g.accountName + QStringLiteral(".mdb");
    bool iniWritten = true;
    auto nameTarget = [&] {
        g.accountFile = stored;
        if (QFile::exists(g.programFolder + QLatin1String(Config::FileName))
            && Config::readValue(QStringLiteral("Account"), QStringLiteral("File")) != stored)
            iniWritten = Config::writeValue(QStringLiteral("Account"), QStringLiteral("File"), stored);
        return iniWritten;
    };
    const DbResult r = Engine::replaceContent(staged.path(), target, old, current, nameTarget);
    if (r.kind() == DbFailure::Kind::Busy) {
        ui.message(QStringLiteral("数据库正被其他用户使用，没有恢复，当前数据没有改变。请其他用户退出(或者等正在进行的发放完成)后再恢复。"));
        reopenAccount(current);
        return RestoreOutcome::Stay;
    }
    if (!r && iniWritten) {
        ui.message(QStringLiteral("数据恢复失败，当前数据没有改变。") + r.message());
        reopenAccount(current);
        return RestoreOutcome::Stay;
    }
    if (restored)
        *restored = true;
    if (!iniWritten)
        ui.message(QStringLiteral("数据已经恢复到") + target + QStringLiteral("，但是无法写入配置文件") + QLatin1String(Config::FileName)
                       + QStringLiteral("，请把其中[Account]的File改为") + stored,
                   QString(), Prompt::Icon::Warning);
    ui.message(DoneText);
    return RestoreOutcome::EndProgram;
}

DbValue<QStringList> replacedData()
{
    Config::DbServer server;
    if (Config::usesServer(&server))
        return ServerDb::replacedDatabases(server, accountPath());
    const QString old = Globals().programFolder + QStringLiteral("old_") + Globals().accountName + QStringLiteral(".mdb");
    return QFileInfo::exists(old) ? QStringList{old} : QStringList{};
}

} // namespace Backup
