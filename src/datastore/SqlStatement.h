#pragma once

#include <QList>
class QSqlDatabase;
#include "DbError.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A reusable statement object: one SQL text on one connection and, after a
// SELECT, its rows, read field by field in row order. The rows are fetched
// whole, so the row count is known; large lists use the data set of the
// widget kit instead. Values are bound in the order of the placeholders.
class SqlStatement final
{
public:
    explicit SqlStatement(QString connectionName = QString());

    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

    QString sql() const { return m_sql; }
    void setSql(const QString &sql, const QVariantList &params = {});

    // Runs a SELECT and fetches its rows; on failure the statement stays closed.
    [[nodiscard]] DbResult open();
    // Runs any other statement; rowsAffected() tells how many rows it changed.
    [[nodiscard]] DbResult exec();
    void close();

    bool isOpen() const { return m_open; }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return !m_open || m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    int position() const { return int(m_pos); }
    void setPosition(int row) { m_pos = qBound<qsizetype>(0, qsizetype(row), m_rows.size()); }

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    // A field of the current row; null for an unknown field or past the last
    // row (a fault of the caller, logged).
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    const QList<QVariantList> &rows() const { return m_rows; }
    int rowsAffected() const { return m_affected; }

    // Statements are prepared once per connection and text and reused; a
    // connection's prepared statements go when it closes.
    static void forgetConnection(const QString &connectionName);

private:
    QString m_connection;
    QString m_sql;
    QVariantList m_params;
    QStringList m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
    bool m_open = false;
    int m_affected = 0;
};
