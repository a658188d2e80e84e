/*
 * Supplies the fragments of SQL that differ between the local file engine and a PostgreSQL server,
 * so callers can build one statement for both. Most functions take a connection name and let
 * onServer() choose the variant; the results are text to be pasted into a statement, or column
 * lists read from the catalogue.
 */
#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace SqlDialect {

bool onServer(const QString &connectionName)
{
    // The lookup does not open the connection. An unknown name has no matching driver and
    // therefore counts as the file.
    return QSqlDatabase::database(connectionName, false).driverName() == QLatin1String("QPSQL");
}

QString writeOrder(const QString &connectionName)
{
    return onServer(connectionName) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// 12350 units are 123.5 fen, which round to 124 and give 12400; 12349 gives 12300. The argument is
// put in parentheses, so a sum such as a + b is scaled as a whole.
QString fenRounded(const QString &units)
{
    // round(v, 0) rounds half away from zero on both engines (the server's
    // round of a double is the schema's own, through numeric). A computed
    // amount (a double) is taken to whole units first, as the program reads it.
    return QStringLiteral("(cast(round(round((%1) * 1.0, 0) / 100, 0) as bigint) * 100)").arg(units);
}

QString temporary(const QString &connectionName, const QString &table)
{
    return (onServer(connectionName) ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) + table;
}

QString withoutIndex(const QString &connectionName, const QString &column)
{
    return onServer(connectionName) ? column : u'+' + column;
}

QString likeIgnoringCase(const QString &connectionName)
{
    return onServer(connectionName) ? QStringLiteral("ilike") : QStringLiteral("like");
}

QVariant bound(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value;
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, bound(values[i]));
}

QString direction(const QString &connectionName, bool descending)
{
    // The leading space lets callers append the result straight to a column name.
    if (!onServer(connectionName))
        return descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    return descending ? QStringLiteral(" desc nulls last") : QStringLiteral(" asc nulls first");
}

QStringList serverPrimaryKey(const QString &connectionName, const QString &table)
{
    QStringList out;
    if (!onServer(connectionName))
        return out;
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    // The join also compares schema and table, because constraint names on a server need be unique
    // only within their table. Ordering by position keeps the columns of a compound key in
    // sequence.
    q.prepare(QStringLiteral("select k.column_name from information_schema.table_constraints c "
                             "join information_schema.key_column_usage k on k.constraint_name = c.constraint_name "
                             "and k.table_schema = c.table_schema and k.table_name = c.table_name "
                             "where c.table_schema = 'public' and c.table_name = ? and c.constraint_type = 'PRIMARY KEY' "
                             "order by k.ordinal_position"));
    // The server folds unquoted names to lower case and the catalogue compares exactly, so a
    // mixed-case name would find nothing.
    q.addBindValue(table.toLower());
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

QStringList columnsOf(const QString &connectionName, const QString &table)
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    const bool server = onServer(connectionName);
    q.prepare(server ? QStringLiteral("select column_name from information_schema.columns where table_schema = 'public' "
                                      "and table_name = ? order by ordinal_position")
                     : QStringLiteral("select name from pragma_table_info(?) order by cid"));
    q.addBindValue(server ? table.toLower() : table);
    QStringList out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace SqlDialect
