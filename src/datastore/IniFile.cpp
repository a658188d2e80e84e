/*
 * Reads and changes single values of an INI file, going to the disk on each call, since the object
 * holds just the path. readString and writeString both load the file through readLines and walk it
 * with isSection and isKey, tracking whether the wanted section is open. A write edits the line
 * list in memory and then replaces the whole file through a TempFile.
 */
#include "IniFile.h"
#include "TempFiles.h"

#include <QFile>

namespace {

bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']')) {
        *name = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

bool isKey(const QString &line, const QString &key, QString *value)
{
    const QString t = line.trimmed();
    if (t.startsWith(u';') || t.startsWith(u'#'))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    // Covers a line without an equals sign (-1) and one with nothing before it (0).
    if (eq <= 0)
        return false;
    if (t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::exists() const { return QFile::exists(m_path); }

QStringList IniFile::readLines(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Line ends become plain newlines here, and writeString joins with those, so a changed file
    // loses its carriage returns.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // Text ending in a newline splits into one extra empty line; kept, it would add a blank line
    // at every write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    bool ok = false;
    const QStringList lines = readLines(m_path, &ok);
    if (!ok)
        return def;
    bool inSection = false;
    for (const QString &line : lines) {
        QString name, value;
        if (isSection(line, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && isKey(line, key, &value))
            return value;
    }
    return def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    bool ok = false;
    QStringList lines = readLines(m_path, &ok);
    if (!ok)
        return false;
    const QString entry = key + u'=' + value;
    // -1 means section not found, -2 key replaced in place, otherwise the header's index.
    qsizetype sectionAt = -1;
    qsizetype sectionEnd = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name, old;
        if (isSection(lines[i], &name)) {
            // Only the first section of that name is searched.
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionAt = sectionEnd = i;
            continue;
        }
        if (!inSection)
            continue;
        if (isKey(lines[i], key, &old)) {
            lines[i] = entry;
            sectionAt = -2;
            break;
        }
        // Blank lines don't move the end: with the header at 3, keys at 4 and 5 and a blank at 6,
        // a new key goes in at 6, before the blank.
        if (!lines[i].trimmed().isEmpty())
            sectionEnd = i;
    }
    if (sectionAt == -1) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << entry;
    } else if (sectionAt >= 0) {
        lines.insert(sectionEnd + 1, entry);
    }
    // Written beside the file and put in its place in one step; an
    // interrupted write leaves a temporary file the next run removes.
    TempFile temp(m_path, "ini");
    QFile out;
    if (!temp.ok() || !out.open(temp.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return false;
    const QByteArray text = (lines.join(QLatin1String("\n")) + u'\n').toUtf8();
    // The flush brings out errors of buffered data before the old file is replaced.
    if (out.write(text) != text.size() || !out.flush())
        return false;
    out.close();
    return temp.moveTo(m_path);
}
