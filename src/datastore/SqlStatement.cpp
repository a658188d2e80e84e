/*
 * Runs SQL texts through a cache of prepared queries shared by all statement objects, keyed by
 * connection and then by text. setSql only stores the text and values; open and exec fetch the
 * prepared query, bind, run and finish it before returning, so objects with the same text can
 * share one query. open copies the rows into the object, and reading moves over that copy.
 */
#include "SqlStatement.h"

#include "SqlDialect.h"

#include "DbError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

SqlStatement::SqlStatement(QString connectionName) : m_connection(std::move(connectionName)) {}

// The false keeps a mere lookup from opening a closed connection.
QSqlDatabase SqlStatement::database() const { return QSqlDatabase::database(m_connection, false); }

void SqlStatement::setSql(const QString &sql, const QVariantList &params)
{
    close();
    m_sql = sql;
    m_params = params;
}

namespace {

// Prepared statements by connection and text. A bounded cache: the program
// issues a few hundred distinct texts, the batch runs the same ones thousands of times.
QHash<QString, QHash<QString, QSqlQuery>> &cache()
{
    static QHash<QString, QHash<QString, QSqlQuery>> c;
    return c;
}

// The prepared statement of that text on that connection with params bound;
// a failure when the connection is gone or the text does not prepare.
DbValue<QSqlQuery *> prepared(const QString &connection, const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        return DbFailure::lost();
    QHash<QString, QSqlQuery> &mine = cache()[connection];
    auto it = mine.find(sql);
    if (it == mine.end()) {
        // Past 500 texts the connection's whole set is dropped and refilled on demand. This, or a
        // plain insert, can invalidate a pointer handed out earlier, so a caller is done with its
        // query before asking for another.
        if (mine.size() > 500)
            mine.clear();
        QSqlQuery q(db);
        // Has to be set before the query runs; open reads each row once, in order, and needs no
        // way back.
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return DbFailure::of(q);
        it = mine.insert(sql, q);
    }
    QSqlQuery &q = *it;
    q.finish();
    SqlDialect::bindAll(q, params);
    return &q;
}

} // namespace

// Destroys the queries that still refer to the connection, which Qt wants gone before a connection
// is removed.
void SqlStatement::forgetConnection(const QString &connectionName) { cache().remove(connectionName); }

DbResult SqlStatement::open()
{
    close();
    const DbValue<QSqlQuery *> p = prepared(m_connection, m_sql, m_params);
    if (!p)
        return p.result();
    QSqlQuery &q = *p.value();
    if (!q.exec()) {
        const DbFailure e = DbFailure::of(q);
        q.finish();
        return e;
    }
    // The names come from the result's record, not from a row, so a SELECT without rows still has
    // its fields.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        m_rows << row;
    }
    // next() returns false both at the end and on an error, so only lastError() tells a broken
    // fetch from a complete one. It is read before finish(), which clears it; rows already copied
    // are then discarded.
    const bool failed = q.lastError().isValid();
    const DbFailure e = DbFailure::of(q);
    q.finish();
    if (failed) {
        close();
        return e;
    }
    m_open = true;
    m_pos = 0;
    return {};
}

DbResult SqlStatement::exec()
{
    close();
    // Reset first, so a failed run does not report the count of the run before.
    m_affected = 0;
    const DbValue<QSqlQuery *> p = prepared(m_connection, m_sql, m_params);
    if (!p)
        return p.result();
    QSqlQuery &q = *p.value();
    if (!q.exec()) {
        const DbFailure e = DbFailure::of(q);
        q.finish();
        return e;
    }
    m_affected = q.numRowsAffected();
    q.finish();
    return {};
}

void SqlStatement::close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_pos = 0;
}

int SqlStatement::fieldIndex(const QString &name) const
{
    // With two columns of the same name the first one wins; the other can be read by index only.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlStatement::value(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0) {
        qWarning("statement has no field %s: %s", qPrintable(field), qPrintable(m_sql.left(200)));
        return QVariant();
    }
    return value(i);
}

QVariant SqlStatement::value(int index) const
{
    if (eof()) {
        qWarning("statement read past its rows: %s", qPrintable(m_sql.left(200)));
        return QVariant();
    }
    return m_rows[m_pos].value(index);
}
