#pragma once

#include <QString>
#include <QStringList>

// Temporary files of the program's long writes (a backup being written, a
// restore's checked copy, the safety copy of replaced data, the
// configuration being rewritten). Each lies beside the file it becomes,
// named "." + that file's name + "." + what + "-" + 8 random characters +
// ".tmp", and is held (an exclusive flock) for as long as it is written, so a
// later run can tell the leftover of an interrupted run, which nobody holds,
// from a file another run is still writing.
class TempFile final
{
public:
    // Creates a new empty file beside target; ok() tells whether it exists
    // and is held.
    TempFile(const QString &target, const char *what);
    // Removes the file unless it was handed over (taken()).
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The open descriptor, for writing the file's content.
    int handle() const { return m_fd; }
    // Writes the content of source into the file (from its start); false on
    // any read or write failure.
    bool copyFrom(const QString &source);
    // Puts the file in target's place in one step (replacing target); the
    // file is then target's and no longer removed.
    bool moveTo(const QString &target);

private:
    QString m_path;
    int m_fd = -1;
    bool m_moved = false;
};

class QIODevice;

namespace TempFiles {

// Copies what is left to read of in into out, a megabyte at a time; false on
// a read or write failure.
bool copyContent(QIODevice &in, QIODevice &out);

// Removes, from folder, the temporary files of the program that nobody holds
// (the leftovers of an interrupted backup, restore or configuration write);
// the names of those removed.
QStringList sweep(const QString &folder);

} // namespace TempFiles
