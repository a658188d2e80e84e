/*
 * Builds the parameterised update, insert and delete statements for one table's rows and runs them
 * on a named connection. Row values are matched to fields by position, and key values to key
 * fields in the same way. Update and insert put their SQL together and give back the key by which
 * the row can be found next. Update and remove share one key condition, and all three writes go
 * through the same execution step. A failed write can afterwards be passed on with its row to find
 * the column that was too long.
 */
#include "RowWriter.h"

#include "Engine.h"
#include "SqlDialect.h"
#include "Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// The server test reads m_connection, not the parameter, which has been moved from by then; this
// relies on m_connection being declared before m_server.
RowWriter::RowWriter(QString connection, QString table, QStringList fields, QStringList keyFields, bool useRowid)
    : m_connection(std::move(connection)), m_table(std::move(table)), m_fields(std::move(fields)), m_keyFields(std::move(keyFields)),
      m_useRowid(useRowid), m_server(SqlDialect::onServer(m_connection))
{
}

int RowWriter::indexOf(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString RowWriter::quoted(const QString &field) const
{
    // Quoting makes a server take the name's case literally, so it is folded to lower case first.
    return Engine::quotedName(m_server ? field.toLower() : field);
}

// Appends one value to params per key field, in the order of the placeholders. Needs at least one
// key field, or the where clause stays empty.
QString RowWriter::keyCondition(QVariantList *params, const QVariantList &key) const
{
    QStringList where;
    for (int i = 0; i < m_keyFields.size(); ++i) {
        where << (m_keyFields[i] == RowidField ? SqlDialect::writeOrder(m_connection) : quoted(m_keyFields[i])) + QStringLiteral(" = ?");
        *params << key.value(i);
    }
    return where.join(QStringLiteral(" and "));
}

DbResult RowWriter::exec(const QString &sql, const QVariantList &params, QVariant *returned) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.prepare(sql))
        return DbFailure::of(q);
    SqlDialect::bindAll(q, params);
    if (!q.exec())
        return DbFailure::of(q);
    // With "returning", the new address is the first result row. A file's insert yields no row, so
    // next() is false and the last insert id is taken.
    if (returned)
        *returned = q.next() ? q.value(0) : (m_useRowid && !m_server ? q.lastInsertId() : QVariant());
    return {};
}

DbValue<QVariantList> RowWriter::update(const QVariantList &original, const QVariantList &changed, const QVariantList &newKey) const
{
    QStringList cols;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == RowidField)
            continue;
        // A typed null can compare equal to an empty text or a zero, so the null state is compared
        // too; otherwise a change from 0 to null would be lost.
        if (original.value(i) == changed.value(i) && original.value(i).isNull() == changed.value(i).isNull())
            continue;
        cols << quoted(m_fields[i]) + QStringLiteral(" = ?");
        params << changed.value(i);
    }
    // An update without a set list is not valid SQL.
    if (cols.isEmpty())
        return newKey;
    // The key is the row as it was read.
    QVariantList oldKey;
    for (const QString &k : m_keyFields)
        oldKey << original.value(indexOf(k));
    QString sql = QStringLiteral("update %1 set %2 where ").arg(quoted(m_table), cols.join(QStringLiteral(", ")));
    // Placeholders are positional, so the key values must follow the set values: with key A and B
    // changed from 1 to 2, the parameters are 2, then the old A.
    sql += keyCondition(&params, oldKey);
    // On a server a changed row has a new address: the update gives it back.
    const bool returning = m_useRowid && m_server;
    if (returning)
        sql += QStringLiteral(" returning ctid");
    QVariant address;
    DB_TRY(exec(sql, params, returning ? &address : nullptr));
    if (returning && address.isValid())
        return QVariantList{address};
    return newKey;
}

DbValue<QVariantList> RowWriter::insert(const QVariantList &row) const
{
    QStringList names, marks;
    QVariantList params;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i] == RowidField || row.value(i).isNull())
            continue;
        names << quoted(m_fields[i]);
        marks << QStringLiteral("?");
        params << row.value(i);
    }
    // For fields A and B, the row (null, 5) names only B; a row of nulls needs the "default
    // values" form.
    QString sql = names.isEmpty() ? QStringLiteral("insert into %1 default values").arg(quoted(m_table))
                                  : QStringLiteral("insert into %1(%2) values (%3)")
                                        .arg(quoted(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // A server tells the new row's address with the insert.
    const bool returning = m_useRowid && m_server;
    if (returning)
        sql += QStringLiteral(" returning ctid");
    QVariant made;
    DB_TRY(exec(sql, params, m_useRowid ? &made : nullptr));
    if (m_useRowid)
        return QVariantList{made};
    QVariantList key;
    // Taken from row as passed in, not read back from the table.
    for (const QString &k : m_keyFields)
        key << row.value(indexOf(k));
    return key;
}

DbResult RowWriter::remove(const QList<QVariantList> &keys) const
{
    // All the rows or none.
    Transaction tx(m_connection);
    if (!tx.begun())
        return tx.failure();
    for (const QVariantList &k : keys) {
        QVariantList params;
        const QString where = keyCondition(&params, k);
        // A failed delete returns before the commit below is reached.
        DB_TRY(exec(QStringLiteral("delete from %1 where %2").arg(quoted(m_table), where), params));
    }
    if (!tx.commit())
        return tx.failure();
    return {};
}

DbFailure RowWriter::namedLongValue(DbFailure f, const QVariantList &row) const
{
    // A server says a value is too long and how long it may be, not whose it
    // is: the value of the row longer than that, in a column of that length.
    bool isLength = false;
    const int limit = f.text.toInt(&isLength);
    // Only a check failure with no column, whose text is just a number, is looked into.
    if (f.kind != DbFailure::Kind::Check || !f.column.isEmpty() || !isLength)
        return f;
    QStringList candidates;
    for (int i = 0; i < m_fields.size() && i < row.size(); ++i)
        if (row[i].typeId() == QMetaType::QString && row[i].toString().size() > limit)
            candidates << m_fields[i];
    // A longer text may belong to a column with a higher limit. With limit 20 and texts of 25 and
    // 40 characters, both are candidates, and the catalog keeps those declared with length 20.
    if (candidates.size() > 1 && !m_table.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("select column_name from information_schema.columns "
                                 "where table_name = ? and character_maximum_length = ?"));
        q.addBindValue(m_table.toLower());
        q.addBindValue(limit);
        QStringList ofThatLength;
        if (q.exec())
            while (q.next())
                ofThatLength << q.value(0).toString();
        // If the query failed the list is empty, so no candidate remains and the failure goes back
        // unnamed.
        candidates.removeIf([&](const QString &c) { return !ofThatLength.contains(c, Qt::CaseInsensitive); });
    }
    if (candidates.size() == 1) {
        f.column = candidates.first();
        f.table = m_table;
    }
    return f;
}
