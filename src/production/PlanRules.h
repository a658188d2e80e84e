#pragma once

#include "datastore/DbError.h"

#include <QDate>
#include "datastore/ListQuery.h"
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

// Saves a plan and its lines in one transaction (rolled back on failure).
DbResult savePlan(const QString &id, const QDate &date, const QString &workshopName, const QString &remark,
                  const QList<Line> &lines);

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
DbResult queryPlans(const Query &q, QStringList *ids);

// The completion of a plan line by process (v_jjgz1_tj2): 工序代码, 完成数量, 计划数量, 完成百分比.
ListQuery progressList(const QString &planId, const QString &productCode);
// The lines of a plan (workplan rows).
ListQuery linesOf(const QString &planId);
// The head of a plan as the query screen shows it; false when there is none.
struct PlanHead
{
    QString id, department, date, remark;
    bool finished = false;
};
bool head(const QString &planId, PlanHead *out);
// The processes of a product (pmgx rows) and the piece records of a product under a plan (v_jjgzl).
ListQuery processesOf(const QString &productCode);
ListQuery recordsOf(const QString &productCode, const QString &planId);
// The products with their processes and prices (v_pmgx).
ListQuery productProcessList();

} // namespace PlanRules
