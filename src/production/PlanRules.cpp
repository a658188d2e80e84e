/*
 * Stores production plans and builds the statements that search and list them. savePlan writes a
 * plan with its lines, while queryPlans refreshes the stored completion flags, has querySql
 * compose the search and collects the plan numbers. The ListQuery functions run nothing
 * themselves: they return SQL text with its bound values for a caller to use.
 */
#include "PlanRules.h"

#include "TPlan.h"

#include "datastore/DataModule1.h"
#include "datastore/Transaction.h"
#include "datastore/DbError.h"
#include "datastore/Uglobal.h"

namespace PlanRules {

// An unknown name and a failed lookup both give "-1", so a caller cannot tell them apart.
QString workshopCode(const QString &name)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select dm from chejian where mc = ?"), q, {name});
    return bool(res) && !q.eof() ? q.value(0).toString() : QStringLiteral("-1");
}

DbResult savePlan(const QString &id, const QDate &date, const QString &workshopName, const QString &remark,
                  const QList<Line> &lines)
{
    // Looked up before the transaction begins, so the transaction holds only the inserts.
    const QString dep = workshopCode(workshopName);
    // The plan and its lines, all or nothing.
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun())
        return tx.failure();
    SqlStatement q(TDataModule1::ADOConnection1);
    // The plan row goes in before its lines. A failing insert leaves the function before commit,
    // which undoes the rows already written. An empty remark or memo is stored as null.
    DB_TRY(ExecSqlQuiet(QStringLiteral("insert into plan(id, rq, dep_id, bz) values (?, ?, ?, ?)"), q,
                        {id, DateCode(date), dep, remark.isEmpty() ? QVariant() : QVariant(remark)}));
    for (const Line &l : lines)
        DB_TRY(ExecSqlQuiet(QStringLiteral("insert into workplan(id, pmdm, amount, memo) values (?, ?, ?, ?)"), q,
                            {id, l.pmdm, l.amount, l.memo.isEmpty() ? QVariant() : QVariant(l.memo)}));
    if (!tx.commit())
        return tx.failure();
    return {};
}

// Each placeholder is appended to the SQL together with its value, because the values are bound by
// position; a new condition must keep both in step. Both shapes put the plan number in the first
// column, which queryPlans relies on.
QString querySql(const Query &query, QVariantList *params)
{
    QString sql;
    params->clear();
    if (!query.productCode.isEmpty()) {
        // With a product, the search runs over plan lines, so the finished flag and the date
        // tested are those of the line, and the count is the number of matching lines per plan.
        sql = QStringLiteral("select id as \"计划编号\", count(*) as \"行数\" from workplan where pmdm = ?");
        *params << query.productCode;
        if (!query.planId.isEmpty()) {
            sql += QStringLiteral(" and id = ?");
            *params << query.planId;
        }
        if (query.useDates) {
            // Turns the timestamp into a number that can be compared with the date codes: 5 March
            // 2024 becomes 20240000 + 300 + 5 = 20240305. The time of day drops out, so both end
            // days count in full.
            sql += QStringLiteral(" and year(makedate) * 10000 + month(makedate) * 100 + day(makedate) between ? and ?");
            *params << DateCode(query.from).toInt() << DateCode(query.to).toInt();
        }
        sql += QStringLiteral(" and finished = ? group by id order by id");
        *params << (query.finished ? 1 : 0);
    } else {
        // Without a product, the plan's own flag and its date rq decide. That column is compared
        // with the date codes as they are, with no conversion to a number.
        sql = QStringLiteral("select id as \"计划编号\" from plan where finished = ?");
        *params << (query.finished ? 1 : 0);
        if (!query.planId.isEmpty()) {
            sql += QStringLiteral(" and id = ?");
            *params << query.planId;
        }
        if (query.useDates) {
            sql += QStringLiteral(" and rq between ? and ?");
            *params << DateCode(query.from) << DateCode(query.to);
        }
        sql += QStringLiteral(" order by id");
    }
    return sql;
}

DbResult queryPlans(const Query &query, QStringList *ids)
{
    // The search filters on the stored finished flags, so they are brought up to date first. This
    // means that a query also writes to the plan and workplan tables.
    RewriteAllCompletion();
    ids->clear();
    QVariantList params;
    const QString sql = querySql(query, &params);
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(OpenSqlQuiet(sql, q, params));
    for (const QVariantList &row : q.rows())
        *ids << row.value(0).toString();
    return {};
}

ListQuery progressList(const QString &planId, const QString &productCode)
{
    return {QStringLiteral("select gxdm as \"工序代码\", \"完成数量\", \"计划数量\", \"完成百分比\" from v_jjgz1_tj2 "
                           "where jhdm = ? and pmdm = ?"),
            {planId, productCode}};
}

ListQuery linesOf(const QString &planId) { return {QStringLiteral("select * from workplan where id = ?"), {planId}}; }

// Gives false for a failed read as well as for an unknown plan; out is left untouched in both
// cases.
bool head(const QString &planId, PlanHead *out)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select id, \"部门\", \"日期\", \"备注\", \"完成\" from v_plan where id = ?"), q, {planId});
    if (!res || q.eof())
        return false;
    out->id = q.value(0).toString();
    out->department = q.value(1).toString();
    out->date = q.value(2).toString();
    out->remark = q.value(3).toString();
    out->finished = q.value(4).toBool();
    return true;
}

// Only a condition with its value, as in recordsOf; linesOf and progressList carry a whole select.
ListQuery processesOf(const QString &productCode) { return {QStringLiteral("pmdm = ?"), {productCode}}; }

ListQuery recordsOf(const QString &productCode, const QString &planId)
{
    return {QStringLiteral("品名代码 = ? and 生产计划代码 = ?"), {productCode, planId}};
}

ListQuery productProcessList() { return {QStringLiteral("select * from v_pmgx"), {}}; }

} // namespace PlanRules
