#include "MemTable.h"

#include "Engine.h"

#include <QSqlQuery>
#include <QUuid>

MemTable::MemTable(const QList<MemField> &fields)
    : m_connection(QStringLiteral("mem-") + QUuid::createUuid().toString(QUuid::WithoutBraces)), m_fields(fields)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open() || !Engine::prepareConnection(db, nullptr))
        return;
    QStringList cols;
    for (const MemField &f : fields) {
        QString name = f.name;
        name.replace(u'"', QLatin1String("\"\""));
        QString type = QStringLiteral("text");
        if (f.kind == QLatin1String("integer") || f.kind == QLatin1String("money")
            || f.kind == QLatin1String("boolean"))
            type = QStringLiteral("integer");
        else if (f.kind == QLatin1String("double"))
            type = QStringLiteral("double");
        else if (f.kind == QLatin1String("datetime"))
            type = QStringLiteral("datetime");
        cols << QStringLiteral("\"%1\" %2%3").arg(name, type, f.required ? QStringLiteral(" not null") : QString());
    }
    QSqlQuery q(db);
    m_valid = q.exec(QStringLiteral("create table mem (%1)").arg(cols.join(QStringLiteral(", "))));
}

MemTable::~MemTable() { Engine::closeConnection(m_connection); }

QSqlDatabase MemTable::database() const { return QSqlDatabase::database(m_connection, false); }

std::unique_ptr<MemTable> MakeMemTable(const QList<MemField> &fields)
{
    if (fields.isEmpty())
        return nullptr;
    auto t = std::make_unique<MemTable>(fields);
    return t->isValid() ? std::move(t) : nullptr;
}
