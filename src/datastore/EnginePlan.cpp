#include "EnginePlan.h"

#include "Engine.h"
#include "SqlDialect.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

namespace EnginePlan {

namespace {

// The steps of a statement's plan that read rows, without its sorts and
// without the reading of a narrowed statement's own working table.
QStringList readingSteps(QSqlQuery &plan, bool *sorts, bool *sortsAll)
{
    QStringList steps;
    while (plan.next()) {
        const QString detail = plan.value(3).toString();
        if (detail.contains(QLatin1String("TEMP B-TREE"))) {
            *sorts = true;
            // A sort of all the rows, not only of those with equal first values.
            if (detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
                *sortsAll = true;
        }
        else if (detail != QLatin1String("MATERIALIZE s") && detail != QLatin1String("SCAN s"))
            steps << detail;
    }
    return steps;
}

} // namespace

Plan of(const QString &connection, const QString &statement, const QVariantList &params)
{
    Plan p;
    QSqlQuery plan(QSqlDatabase::database(connection, false));
    p.ok = plan.prepare(QStringLiteral("explain query plan ") + statement);
    SqlDialect::bindAll(plan, params);
    p.ok = p.ok && plan.exec();
    if (p.ok)
        p.steps = readingSteps(plan, &p.sorts, &p.sortsAll);
    return p;
}

bool sortsApart(const QString &connection, const Plan &plain, const QString &narrowed, const QVariantList &params)
{
    // An index in the list's order reads the keys in order (the first page at
    // once). A statement that sorts is narrowed to key and sort value first
    // when the engine would otherwise read the rows another way (through an
    // index in a join's order, one random read per row); when it reads them the
    // same way, narrowing only adds the writing of a working table.
    if (!plain.ok)
        return true;
    if (!plain.sorts)
        return false;
    const Plan apart = of(connection, narrowed, params);
    return !apart.ok || apart.steps != plain.steps;
}

bool readsRowsAtRandom(const QString &connection, const Plan &plain, const QString &sortedField)
{
    // The engine reads the whole selection through an index and sorts it: when
    // the index does not carry the sorted field, every row is fetched from the
    // table for it, in the index's order, which is not the table's (a large
    // table is then read page by page at random).
    static const QRegularExpression wholeIndex(QStringLiteral("^SCAN \\S+ USING INDEX (\\S+)$"));
    QString index;
    for (const QString &s : plain.steps) {
        const QRegularExpressionMatch m = wholeIndex.match(s);
        if (m.hasMatch())
            index = m.captured(1);
    }
    if (!plain.ok || !plain.sortsAll || index.isEmpty())
        return false;
    // The table and column the field comes from (none for a computed field).
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    sqlite3 *handle = db.isOpen() ? Engine::rawHandle(db) : nullptr;
    if (!handle)
        return false;
    QString table, column;
    sqlite3_stmt *probe = nullptr;
    const QByteArray text = sortedField.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &probe, nullptr) == SQLITE_OK && probe) {
        table = QString::fromUtf8(sqlite3_column_table_name(probe, 0));
        column = QString::fromUtf8(sqlite3_column_origin_name(probe, 0));
    }
    sqlite3_finalize(probe);
    if (table.isEmpty() || column.isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from sqlite_master where type = 'index' and name = ? and tbl_name = ? collate nocase"));
    q.addBindValue(index);
    q.addBindValue(table);
    if (!q.exec() || !q.next() || !q.exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(Engine::quotedName(index))))
        return false;
    while (q.next())
        if (q.value(2).toString().compare(column, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool readsAlike(const QString &connection, const Plan &plain, const QString &throughLookup, const QVariantList &params)
{
    // Read lookup row by lookup row, the set's rows are found through the
    // link's index. That is taken when the plain statement reads them through
    // the same indexes anyway (the lookup order then adds only a seek per
    // lookup row and stops with the page); a condition the engine serves
    // better another way (a date's range, a scan of the table) keeps the
    // plain statement, as does a plan that would scan the set for every
    // lookup row.
    static const QRegularExpression indexName(QStringLiteral("USING (?:COVERING )?INDEX (\\S+)"));
    auto indexes = [](const QStringList &steps) {
        QSet<QString> names;
        for (const QString &s : steps) {
            const QRegularExpressionMatch m = indexName.match(s);
            if (m.hasMatch())
                names.insert(m.captured(1));
        }
        return names;
    };
    const Plan through = of(connection, throughLookup, params);
    QStringList lookup = through.steps;
    // The lookup table read through an index in its column's order: the
    // engine sorts only the rows of lookup rows with equal values.
    if (!plain.ok || !through.ok || through.sortsAll || lookup.isEmpty()
        || !lookup.takeFirst().startsWith(QLatin1String("SCAN l USING ")))
        return false;
    for (const QString &s : std::as_const(lookup))
        if (!s.startsWith(QLatin1String("SEARCH ")))
            return false;
    const QSet<QString> read = indexes(plain.steps);
    return !read.isEmpty() && read == indexes(lookup);
}

} // namespace EnginePlan
