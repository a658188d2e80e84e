#pragma once

#include "datastore/Config.h"
#include "datastore/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Moving an account set from its file to a PostgreSQL server: every table
// and every row (the paid flags and batch labels with them) is copied into a
// new database of the server in one transaction; then the row counts and the
// sums of every number column, and the count of every text column's values,
// are compared table by table. Only when all agree is the copy kept and
// listed in the server's system database.
namespace Migration {

struct TableCheck
{
    QString table;
    qint64 fileRows = 0;
    qint64 serverRows = 0;
    QStringList differences;   // "sum(je): 100 / 90", empty when the table agrees
};

struct Result
{
    bool ok = false;
    QString message;           // Chinese, for the operator
    QString database;          // the account set's database on the server
    QList<TableCheck> tables;
};

// Copies the open account set (the account connection of the data module)
// into the new database `database` on the server and compares. The new
// database is dropped again when anything fails or differs.
Result copyToServer(const Config::DbServer &server, const QString &database);

// Lists the copied account set in the server's system database (made when the
// server has none yet) under accountName.
DbResult listOnServer(const Config::DbServer &server, const QString &database, const QString &accountName);

// Switches a program folder to the server after a copy agreed: its jjgz.ini
// names the server and the copied set as the set to open. The settings as they
// were are kept beside it (*kept, "jjgz迁移前备份.ini"); the account file and the
// system file stay as they are. The server's password is not written: the
// folder's Password is emptied (the file's password means nothing there).
DbResult switchFolder(const QString &folder, const Config::DbServer &server, const QString &database, QString *kept);

} // namespace Migration
