#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace SqlDialect {

bool onServer(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false).driverName() == QLatin1String("QPSQL");
}

QString writeOrder(const QString &connectionName)
{
    return onServer(connectionName) ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString temporary(const QString &connectionName, const QString &table)
{
    return (onServer(connectionName) ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) + table;
}

QString withoutIndex(const QString &connectionName, const QString &column)
{
    return onServer(connectionName) ? column : u'+' + column;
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
