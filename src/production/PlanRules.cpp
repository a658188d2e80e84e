#include "PlanRules.h"

#include "TPlan.h"

#include "datastore/DataModule1.h"
#include "datastore/Transaction.h"
#include "datastore/DbError.h"
#include "datastore/Uglobal.h"

namespace PlanRules {

QString workshopCode(const QString &name)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select dm from chejian where mc = ?"), res, q, {name});
    return res == Success && !q.eof() ? q.value(0).toString() : QStringLiteral("-1");
}

bool savePlan(const QString &id, const QDate &date, const QString &workshopName, const QString &remark,
              const QList<Line> &lines, QString *error)
{
    const QString dep = workshopCode(workshopName);
    // The plan and its lines, all or nothing.
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun()) {
        if (error)
            *error = tx.failure().message();
        return false;
    }
    try {
        SqlStatement q(TDataModule1::ADOConnection1);
        ExecSqlQuiet(QStringLiteral("insert into plan(id, rq, dep_id, bz) values (?, ?, ?, ?)"), q,
                     {id, DateCode(date), dep, remark.isEmpty() ? QVariant() : QVariant(remark)});
        for (const Line &l : lines)
            ExecSqlQuiet(QStringLiteral("insert into workplan(id, pmdm, amount, memo) values (?, ?, ?, ?)"), q,
                         {id, l.pmdm, l.amount, l.memo.isEmpty() ? QVariant() : QVariant(l.memo)});
        if (!tx.commit())
            throw DbError(tx.failure());
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

QString querySql(const Query &query, QVariantList *params)
{
    QString sql;
    params->clear();
    if (!query.productCode.isEmpty()) {
        sql = QStringLiteral("select id as \"计划编号\", count(*) as \"行数\" from workplan where pmdm = ?");
        *params << query.productCode;
        if (!query.planId.isEmpty()) {
            sql += QStringLiteral(" and id = ?");
            *params << query.planId;
        }
        if (query.useDates) {
            sql += QStringLiteral(" and year(makedate) * 10000 + month(makedate) * 100 + day(makedate) between ? and ?");
            *params << DateCode(query.from).toInt() << DateCode(query.to).toInt();
        }
        sql += QStringLiteral(" and finished = ? group by id order by id");
        *params << (query.finished ? 1 : 0);
    } else {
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

bool queryPlans(const Query &query, QStringList *ids, QString *error)
{
    RewriteAllCompletion();
    ids->clear();
    QVariantList params;
    const QString sql = querySql(query, &params);
    SqlStatement q(TDataModule1::ADOConnection1);
    try {
        OpenSqlQuiet(sql, q, params);
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
    for (const QVariantList &row : q.rows())
        *ids << row.value(0).toString();
    return true;
}

} // namespace PlanRules
