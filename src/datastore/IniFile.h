#pragma once

#include <QString>
#include <QStringList>

// A small INI reader and writer that keeps the file's lines, order, comments
// and key spelling ("Dep." stays "Dep."), and writes UTF-8. A missing key
// yields the caller's default. Section and key names compare case-insensitively,
// as the Windows INI functions do.
class IniFile final
{
public:
    explicit IniFile(QString path);

    bool exists() const;
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Writes only while the file exists; false otherwise or when writing failed.
    bool writeString(const QString &section, const QString &key, const QString &value);

    static QStringList readLines(const QString &path, bool *ok = nullptr);

private:
    QString m_path;
};
