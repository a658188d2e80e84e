#include "SqlStatement.h"

#include "SqlDialect.h"

#include "DbError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

SqlStatement::SqlStatement(QString connectionName) : m_connection(std::move(connectionName)) {}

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

QSqlQuery &prepared(const QString &connection, const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw DbError(DbFailure::lost());
    QHash<QString, QSqlQuery> &mine = cache()[connection];
    auto it = mine.find(sql);
    if (it == mine.end()) {
        if (mine.size() > 500)
            mine.clear();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(DbFailure::of(q));
        it = mine.insert(sql, q);
    }
    QSqlQuery &q = *it;
    q.finish();
    SqlDialect::bindAll(q, params);
    return q;
}

} // namespace

void SqlStatement::forgetConnection(const QString &connectionName) { cache().remove(connectionName); }

void SqlStatement::open()
{
    close();
    QSqlQuery &q = prepared(m_connection, m_sql, m_params);
    if (!q.exec()) {
        const DbFailure e = DbFailure::of(q);
        q.finish();
        throw DbError(e);
    }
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
    const bool failed = q.lastError().isValid();
    const DbFailure e = DbFailure::of(q);
    q.finish();
    if (failed)
        throw DbError(e);
    m_open = true;
    m_pos = 0;
}

int SqlStatement::exec()
{
    close();
    QSqlQuery &q = prepared(m_connection, m_sql, m_params);
    if (!q.exec()) {
        const DbFailure e = DbFailure::of(q);
        q.finish();
        throw DbError(e);
    }
    m_affected = q.numRowsAffected();
    q.finish();
    return m_affected;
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
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SqlStatement::value(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段: ") + field);
    return value(i);
}

QVariant SqlStatement::value(int index) const
{
    if (eof())
        throw DbError(QStringLiteral("没有当前记录"));
    return m_rows[m_pos].value(index);
}
