#pragma once

#include <QDate>
#include <QString>

// Backing up the open account set to a compacted copy, restoring it from one,
// and the recorded backup choice.
namespace Backup {

// account set name + "的备份" + yyyyMMdd + ".mdb"
QString proposedName(const QString &accountName, const QDate &day);

// The whole "数据备份" command: asks for the target, compacts the account
// database into it and reopens the account connection.
void BackupAccount();

struct Settings
{
    bool stored = false; // backup has a row
    QString path;
    bool automatic = true;
};
Settings readSettings();
// Leaves exactly one backup row. False with the error text on failure.
bool saveSettings(const QString &path, bool automatic, QString *error = nullptr);
// The main window's backup panel after saving the choice.
QString panelText(bool automatic);

enum class RestoreOutcome { Stay, EndProgram };
// "开始恢复" for the chosen backup file; EndProgram once the program must end.
RestoreOutcome Restore(const QString &backupFile);

} // namespace Backup
