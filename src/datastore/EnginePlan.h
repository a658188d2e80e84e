#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// How the file's engine would read a statement, from its EXPLAIN QUERY PLAN:
// the data sets choose how to read a sorted list's keys by it. The engine
// calls the plan's text unstable between versions; tst_engineplan pins the
// readings below to the engine this program is built with, so a change of
// meaning fails a test instead of a list's speed.
namespace EnginePlan {

// The steps that read rows (the sorts and a narrowed statement's own working
// table left out), and whether the engine sorts all the rows or only those
// with equal first values. ok is false when the statement cannot be planned.
struct Plan
{
    QStringList steps;
    bool ok = false;
    bool sorts = false;
    bool sortsAll = false;
};
Plan of(const QString &connection, const QString &statement, const QVariantList &params);

// Whether the keys are better read by the narrowed statement: the engine
// would sort the rows of the plain one (no index in its order) and read them
// another way than the narrowed one does.
bool sortsApart(const QString &connection, const Plan &plain, const QString &narrowed, const QVariantList &params);
// Whether the plain sorted statement reads the table's rows in an index's
// order that lacks the sorted field (a random read per row); sortedField is
// "select <field> from <source>", which names the field's table and column.
bool readsRowsAtRandom(const QString &connection, const Plan &plain, const QString &sortedField);
// Whether a sort through a lookup reads the set's rows as the plain statement would.
bool readsAlike(const QString &connection, const Plan &plain, const QString &throughLookup, const QVariantList &params);

} // namespace EnginePlan
