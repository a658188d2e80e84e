/*
 * Keeps a table in an in-memory SQLite database that lives as long as its MemTable. The
 * constructor opens a connection under a random name and creates mem on it; the other methods look
 * that connection up by name and run one statement each. Rows are addressed by SQLite's rowid,
 * which rows() returns and setValue() and remove() take back.
 */
#include "MemTable.h"

#include "SqlDialect.h"

#include "Engine.h"

#include <QSqlQuery>
#include <QUuid>

MemTable::MemTable(const QList<MemField> &fields)
    : m_connection(QStringLiteral("mem-") + QUuid::createUuid().toString(QUuid::WithoutBraces)), m_fields(fields)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open() || !Engine::prepareConnection(db))
        return;
    QStringList cols;
    for (const MemField &f : fields) {
        const QString name = Engine::quotedName(f.name);
        QString type = QStringLiteral("text");
        // Money is kept as integer units, the form Money::toDb() gives; a kind not named here
        // stays text.
        if (f.kind == QLatin1String("integer") || f.kind == QLatin1String("money")
            || f.kind == QLatin1String("boolean"))
            type = QStringLiteral("integer");
        else if (f.kind == QLatin1String("double"))
            type = QStringLiteral("double");
        else if (f.kind == QLatin1String("datetime"))
            type = QStringLiteral("datetime");
        cols << QStringLiteral("%1 %2%3").arg(name, type, f.required ? QStringLiteral(" not null") : QString());
    }
    QSqlQuery q(db);
    m_valid = q.exec(QStringLiteral("create table mem (%1)").arg(cols.join(QStringLiteral(", "))));
}

MemTable::~MemTable() { Engine::closeConnection(m_connection); }

QList<MemTable::Row> MemTable::rows(const QStringList &fields) const
{
    QStringList cols;
    for (const QString &f : fields)
        cols << Engine::quotedName(f);
    QList<Row> out;
    QSqlQuery q(database());
    // The rowid is result column 0, so field i is read from column i + 1 below. A failed select
    // gives an empty list, the same as an empty table.
    if (!q.exec(QStringLiteral("select rowid%1%2 from mem order by rowid")
                    .arg(cols.isEmpty() ? QString() : QStringLiteral(", "), cols.join(QStringLiteral(", ")))))
        return out;
    while (q.next()) {
        Row r;
        r.id = q.value(0).toLongLong();
        for (int i = 0; i < fields.size(); ++i)
            r.values << q.value(i + 1);
        out << r;
    }
    return out;
}

bool MemTable::append(const QVariantList &values)
{
    QStringList cols, marks;
    for (const MemField &f : m_fields) {
        cols << Engine::quotedName(f.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("insert into mem(%1) values (%2)").arg(cols.join(u','), marks.join(u','))))
        return false;
    // value(i) gives an invalid QVariant past the end of a short list, and surplus values are
    // ignored.
    for (int i = 0; i < m_fields.size(); ++i)
        q.bindValue(i, SqlDialect::bound(values.value(i)));
    return q.exec();
}

// Returns true also when no row has this id, since an update that matches nothing still succeeds.
bool MemTable::setValue(qint64 id, const QString &field, const QVariant &value)
{
    QSqlQuery q(database());
    if (!q.prepare(QStringLiteral("update mem set %1 = ? where rowid = ?").arg(Engine::quotedName(field))))
        return false;
    q.addBindValue(SqlDialect::bound(value));
    q.addBindValue(id);
    return q.exec();
}

bool MemTable::remove(qint64 id)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("delete from mem where rowid = ?"));
    q.addBindValue(id);
    return q.exec();
}

// SQLite numbers rows from 1 again once the table is empty, so identities read before must not be
// used afterwards.
bool MemTable::clear() { return QSqlQuery(database()).exec(QStringLiteral("delete from mem")); }

// The false keeps Qt from opening a closed connection, which would bring up a new memory database
// without mem.
QSqlDatabase MemTable::database() const { return QSqlDatabase::database(m_connection, false); }

std::unique_ptr<MemTable> MakeMemTable(const QList<MemField> &fields)
{
    if (fields.isEmpty())
        return nullptr;
    auto t = std::make_unique<MemTable>(fields);
    return t->isValid() ? std::move(t) : nullptr;
}
