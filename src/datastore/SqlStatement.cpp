#include "SqlStatement.h"

#include "DbError.h"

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
QSqlQuery prepared(const QSqlDatabase &db, const QString &sql, const QVariantList &params)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("数据库连接没有打开"));
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    return q;
}
} // namespace

void SqlStatement::open()
{
    close();
    QSqlQuery q = prepared(database(), m_sql, m_params);
    q.setForwardOnly(true);
    if (!q.exec())
        throw DbError(q.lastError().text());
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
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    m_open = true;
    m_pos = 0;
}

int SqlStatement::exec()
{
    close();
    QSqlQuery q = prepared(database(), m_sql, m_params);
    if (!q.exec())
        throw DbError(q.lastError().text());
    m_affected = q.numRowsAffected();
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
