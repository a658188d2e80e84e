#pragma once

#include "datastore/Config.h"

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
// server has none yet) under accountName. The program folder keeps working on
// the account file: its jjgz.ini is not changed.
bool listOnServer(const Config::DbServer &server, const QString &database, const QString &accountName, QString *error);

} // namespace Migration
