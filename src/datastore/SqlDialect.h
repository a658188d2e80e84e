#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The few places where the account file's engine and a PostgreSQL server
// differ for the program's statements; every statement is written once and
// asks here for the part that differs.
namespace SqlDialect {

// Whether the connection is one to a server.
bool onServer(const QString &connectionName);
// The rows in the order they were written (the file's rowid, the server's
// physical address) — for tables without a column that tells.
QString writeOrder(const QString &connectionName);
// A temporary table of this connection by its qualified name.
QString temporary(const QString &connectionName, const QString &table);
// A column compared so that the file's engine does not choose an index for
// it (a unary plus); a server plans by its own statistics and gets the column.
QString withoutIndex(const QString &connectionName, const QString &column);
// "like" that ignores the case of Latin letters, as the file's engine does.
QString likeIgnoringCase(const QString &connectionName);
// The direction of an ordering by a column that may be empty: empty values
// come first ascending and last descending, as on the file (a server puts
// them the other way unless told).
QString direction(const QString &connectionName, bool descending);
// A value as the statements bind it: a yes/no as 1/0, which the yes/no
// columns of both engines take (a server will not put a bound true into a
// number column, nor compare one with it).
QVariant bound(const QVariant &value);
// Binds the values to a prepared statement's placeholders, in order, as bound() gives them.
void bindAll(QSqlQuery &query, const QVariantList &values);
// The columns of a table's primary key on a server (empty on the file, where
// rows keep their rowid, and for a table without one).
QStringList serverPrimaryKey(const QString &connectionName, const QString &table);
// An expression of money units (ten-thousandths of a yuan) rounded half away
// from zero to whole fen, still in units; the same on both engines.
QString fenRounded(const QString &units);
// A table's columns, in their order.
QStringList columnsOf(const QString &connectionName, const QString &table);

} // namespace SqlDialect
