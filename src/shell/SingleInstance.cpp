#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace SingleInstance {

QString lockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/jjgz-single-copy.lock");
}

std::unique_ptr<QLockFile> acquire()
{
    auto lock = std::make_unique<QLockFile>(lockPath());
    lock->setStaleLockTime(0);
    // A lock left by a crashed copy is stale and taken over.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace SingleInstance
