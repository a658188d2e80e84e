#pragma once

#include "DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The column a table's rows carry their rowid in when the table has no key of its own.
inline const QString RowidField = QStringLiteral("__rowid");

// The writes of a data set's rows to its table: a row changed, added or
// deleted by its key, in the statements of the connection's engine (on a
// server the row's physical address stands for the file's rowid, and
// mixed-case names are the server's lower-case ones).
class RowWriter
{
public:
    RowWriter(QString connection, QString table, QStringList fields, QStringList keyFields, bool useRowid);

    // Writes the fields of changed that differ from original (the row as it
    // was read, by whose key it is found); the row's key afterwards: newKey,
    // or a server's new address of a row kept by its rowid.
    DbValue<QVariantList> update(const QVariantList &original, const QVariantList &changed, const QVariantList &newKey) const;
    // Adds row (its null fields take the table's defaults); the new row's key.
    DbValue<QVariantList> insert(const QVariantList &row) const;
    // Deletes the rows of the keys, all or none.
    DbResult remove(const QList<QVariantList> &keys) const;
    // A failure of writing row whose value was too long, with the column named
    // when the engine did not name it (a server tells only the length).
    DbFailure namedLongValue(DbFailure failure, const QVariantList &row) const;

private:
    int indexOf(const QString &field) const; // -1 when the rows have no such field (names compared without case)
    QString quoted(const QString &field) const;
    QString keyCondition(QVariantList *params, const QVariantList &key) const;
    // A write; *returned gets the first value the statement gives back.
    DbResult exec(const QString &sql, const QVariantList &params, QVariant *returned = nullptr) const;

    QString m_connection;
    QString m_table;
    QStringList m_fields;
    QStringList m_keyFields;
    bool m_useRowid;
    bool m_server;
};
