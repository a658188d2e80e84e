#pragma once

#include <QString>
#include <QStringList>

// The program's own files — the open databases, the system database, the
// configuration file, the delivered templates and the help — which no output
// (slips, bank file, tickets, exports, reports, backups) may write over.
// Files are compared as files: two spellings, a symbolic or a hard link of
// one file are the same file.
namespace OwnFiles {

// A file's identity for comparisons: its canonical path, or for a file not
// yet there the canonical folder with the name.
QString identity(const QString &path);
// Whether a and b name the same file.
bool sameFile(const QString &a, const QString &b);
// The database files the program has open now (the account set, the system database).
QStringList openDatabases();
// Every file of the program that an output must not replace.
QStringList protectedFiles();
// "" when target may be written; otherwise the message that refuses it.
QString refusal(const QString &target);

} // namespace OwnFiles
