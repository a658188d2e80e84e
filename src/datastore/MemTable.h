#pragma once

#include <QList>
class QSqlDatabase;
#include <QString>
#include <QVariantList>

#include <memory>

// A field of an in-memory table: name, kind ("text", "integer", "double",
// "money", "datetime", "boolean") and, for text, its width.
struct MemField
{
    QString name;
    QString kind = QStringLiteral("text");
    int size = 20;
    bool required = false;
};

// An empty in-memory table ("mem") on a private SQLite connection, so that the
// data set and the grids work on it as on any table. Owned by its user.
class MemTable final
{
public:
    explicit MemTable(const QList<MemField> &fields);
    ~MemTable();
    MemTable(const MemTable &) = delete;
    MemTable &operator=(const MemTable &) = delete;

    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;
    QString tableName() const { return QStringLiteral("mem"); }
    const QList<MemField> &fields() const { return m_fields; }
    bool isValid() const { return m_valid; }

    // The rows with their identities, the given fields in order.
    struct Row
    {
        qint64 id = 0;
        QVariantList values;
    };
    QList<Row> rows(const QStringList &fields) const;
    bool append(const QVariantList &values);       // every field, in order
    bool setValue(qint64 id, const QString &field, const QVariant &value);
    bool remove(qint64 id);
    bool clear();

private:
    QString m_connection;
    QList<MemField> m_fields;
    bool m_valid = false;
};

// None when no field definitions are given.
std::unique_ptr<MemTable> MakeMemTable(const QList<MemField> &fields);
