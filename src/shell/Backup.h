#pragma once

#include "datastore/DbError.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// Backing up the open account set to a compacted copy, restoring it from one,
// and the recorded backup choice.
namespace Backup {

// account set name + "的备份" + yyyyMMdd + ".mdb" (".dump", a server's archive, on a server)
QString proposedName(const QString &accountName, const QDate &day);
// The file dialogs' filter for backups of this engine.
QString fileFilter();
// Where a backup is proposed: beside the account file, or in the program folder on a server.
QString proposedFolder();

// The whole "数据备份" command: asks for the target, compacts the account
// database into it and reopens the account connection.
void BackupAccount();

enum class BackupResult {
    Done,           // "备份成功"
    SameAsOpenFile, // the account file or another open database: "备份文件不能和源文件相同,无法备份"
    Exists,         // the target exists and is not to be replaced: "请更换保存位置或删除后，再操作"
    BadTarget,      // the configuration, a template, a journal, a device, a missing folder
    Failed          // "备份操作失败"; an earlier file at the target is kept
};
// A compacted copy of the open account database at target, under the same
// password guard. The copy is written beside the target and takes its place
// only when complete, so a failed backup leaves an earlier file as it was.
// Shows nothing.
BackupResult backupTo(const QString &target, bool overwrite);
QString backupResultText(BackupResult r);

struct Settings
{
    bool stored = false; // backup has a row
    QString path;
    bool automatic = true;
};
Settings readSettings();
// Leaves exactly one backup row.
DbResult saveSettings(const QString &path, bool automatic);
// The main window's backup panel after saving the choice.
QString panelText(bool automatic);

enum class RestoreOutcome { Stay, EndProgram };
// "开始恢复" for the chosen backup file; EndProgram once the program must end.
// confirm answers the overwrite question (the operator is asked when it is
// empty); *restored tells whether the account data were replaced. Nothing is
// changed unless the backup is whole (integrity and password guard checked)
// and belongs to this account set; the data replaced are kept as
// old_<name>.mdb, even when that very file is the one restored.
RestoreOutcome Restore(const QString &backupFile, const std::function<bool()> &confirm = {},
                       bool *restored = nullptr);

// What restores of the open account set replaced and kept, for the
// administrator to look at and drop: on a server the replaced databases
// (closed to connections), on the file the safety copy old_<name>.mdb.
DbValue<QStringList> replacedData();

} // namespace Backup
