#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Making and querying production plans.
namespace PlanRules {

struct Line
{
    QString pmdm;
    double amount = 0;
    QString memo;
};

// The code of the first workshop of that name, or "-1".
QString workshopCode(const QString &name);

// Saves a plan and its lines in one transaction. On failure rolls back and
// returns false with the database's message in *error.
bool savePlan(const QString &id, const QDate &date, const QString &workshopName, const QString &remark,
              const QList<Line> &lines, QString *error);

struct Query
{
    QString planId;        // empty: any
    QString productCode;   // empty: query the plans themselves
    bool useDates = false;
    QDate from;
    QDate to;
    bool finished = false;
};
// The statement listing the plan numbers as "计划编号" (and "行数" with a product).
QString querySql(const Query &q, QVariantList *params);
// The plan numbers the query screen lists (after rewriting every completion flag).
bool queryPlans(const Query &q, QStringList *ids, QString *error);

} // namespace PlanRules
