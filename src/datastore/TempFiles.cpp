/*
 * Builds new content in a locked file beside its target, then renames it over the target, so the
 * target's name leads to the old or the new content, not to a mixture. TempFile creates and locks
 * the file, copyFrom or a user of handle() fills it, moveTo renames it, and the destructor deletes
 * it if it was not moved. sweep relies on the same lock: a temporary file it can lock has no
 * holder and may go.
 */
#include "TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock belongs to the opened file, not to its name, so holding one proves nothing about what the
// name now leads to. A name that is gone counts as different.
bool sameInode(int fd, const QByteArray &path)
{
    struct stat a {}, b {};
    return fstat(fd, &a) == 0 && stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The program's temporary names: ".<name>.<what>-<8 characters>.tmp".
bool isProgramTemp(const QString &name)
{
    if (!name.startsWith(u'.') || !name.endsWith(QLatin1String(".tmp")))
        return false;
    // In ".book.db.backup-1a2b3c4d.tmp" the last dash is followed by 8 + 4 = 12 characters, and
    // the last dot before it starts "backup". A dot at position 0 is refused, as no file name
    // would stand before it.
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash < 0 || name.size() - dash - 1 != 8 + 4)
        return false;
    const qsizetype dot = name.lastIndexOf(u'.', dash);
    if (dot <= 0)
        return false;
    // A new kind passed to TempFile has to be added here as well, or sweep passes over its
    // leftovers.
    const QString what = name.mid(dot + 1, dash - dot - 1);
    return what == QLatin1String("backup") || what == QLatin1String("restore") || what == QLatin1String("old")
        || what == QLatin1String("ini");
}

} // namespace

TempFile::TempFile(const QString &target, const char *what)
{
    const QFileInfo fi(target);
    // Only a name already taken is worth another try with new random characters; any other error
    // ends the loop.
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        m_path = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + u'.' + QLatin1String(what) + u'-'
            + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".tmp");
        const QByteArray name = QFile::encodeName(m_path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Held before anything is written; a sweep that removed the new name
        // in between leaves this descriptor on a file of no name: refused.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !sameInode(fd, name)) {
            ::close(fd);
            break;
        }
        m_fd = fd;
    }
    if (m_fd < 0)
        m_path.clear();
}

TempFile::~TempFile()
{
    if (m_fd < 0)
        return;
    // Deleted while the lock is still held; closing the descriptor releases it.
    if (!m_moved)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool TempFile::copyFrom(const QString &source)
{
    if (m_fd < 0)
        return false;
    QFile in(source);
    QFile out;
    // Emptied and rewound first, or a shorter source would leave the tail of earlier content.
    // DontCloseHandle keeps the descriptor, and with it the lock, when out is destroyed.
    if (!in.open(QIODevice::ReadOnly) || ::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0
        || !out.open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    // flush() passes Qt's buffer to the system and fsync() then puts it on disk, in that order.
    return TempFiles::copyContent(in, out) && out.flush() && ::fsync(m_fd) == 0;
}

bool TempFile::moveTo(const QString &target)
{
    if (m_fd < 0 || m_moved)
        return false;
    // A file replaced keeps its permissions (the configuration may be
    // readable by its owner only, or by a group).
    struct stat st {};
    // The mask drops the file type bits: 0100640 becomes 0640. Set before the rename, so the new
    // content does not appear under target's name with wider permissions.
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    m_moved = true;
    return true;
}

namespace TempFiles {

bool copyContent(QIODevice &in, QIODevice &out)
{
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            return false;   // a read failure (atEnd() said there was more)
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

QStringList sweep(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // The engine's journal of a temporary database the run left behind.
        for (const char *journal : {"-journal", "-wal", "-shm"}) {
            // qMin keeps a name shorter than the suffix from being cut by more than its length. A
            // journal whose base file is still listed is left to the removal of that file below.
            const QString base = name.chopped(qMin(name.size(), qsizetype(qstrlen(journal))));
            if (name.endsWith(QLatin1String(journal)) && isProgramTemp(base) && !names.contains(base)
                && QFile::remove(dir.filePath(name)))
                removed << name;
        }
        if (!isProgramTemp(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // Checked before open(), which would wait on a named pipe; links are skipped too.
        if (lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by a run that is writing it: left alone.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && sameInode(fd, path) && ::unlink(path.constData()) == 0) {
            removed << name;
            for (const char *journal : {"-journal", "-wal", "-shm"})
                if (QFile::remove(dir.filePath(name + QLatin1String(journal))))
                    removed << name + QLatin1String(journal);
        }
        ::close(fd);
    }
    return removed;
}

} // namespace TempFiles
