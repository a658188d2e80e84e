/*
 * Decides whether an output path would hit one of the program's files. refusal() compares the
 * target through sameFile() with the list from protectedFiles(), which starts from
 * openDatabases(). The list is rebuilt on each call, so an answer holds only for the databases
 * open at that moment.
 */
#include "OwnFiles.h"

#include "AppContext.h"
#include "Config.h"
#include "DataModule1.h"
#include "Delivery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace OwnFiles {

QString identity(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return fi.canonicalFilePath();
    // canonicalFilePath() is empty for a missing file, so only its folder is resolved and the name
    // added.
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((dir.isEmpty() ? fi.absolutePath() : dir) + u'/' + fi.fileName());
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Two existing files are the same when they are one inode (hard links included).
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return identity(a) == identity(b);
}

QStringList openDatabases()
{
    QStringList files;
    const TDataModule1 *dm = DataModule1();
    if (dm && !dm->accountPath().isEmpty())
        files << dm->accountPath();
    else if (!Globals().accountFile.isEmpty())
        files << Config::resolvePath(Globals().accountFile);
    if (dm && !dm->systemPath().isEmpty())
        files << dm->systemPath();
    else
        files << Globals().programFolder + QLatin1String(Delivery::SystemDbName);
    return files;
}

QStringList protectedFiles()
{
    QStringList files = openDatabases();
    const QString folder = Globals().programFolder;
    // The names are appended directly, so programFolder has to end with a separator; an empty one
    // would yield paths relative to the working directory.
    if (!folder.isEmpty()) {
        files << folder + QStringLiteral("jjgz.ini") << folder + QLatin1String(Delivery::AccountDbName);
        for (const QString &name : Delivery::deliveredFileNames())
            files << folder + name;
    }
    return files;
}

QString refusal(const QString &target)
{
    if (target.isEmpty())
        return QString();
    for (const QString &own : protectedFiles())
        if (sameFile(target, own))
            return QStringLiteral("不能输出到程序自己的文件(数据库、配置文件或模板)，请另选文件:") + QDir::toNativeSeparators(target);
    return QString();
}

} // namespace OwnFiles
