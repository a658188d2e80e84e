/*
 * Compares planned with entered quantities and keeps the stored completion flags in line with the
 * records. TPlan::IsEnd asks TWorkPlan for a verdict on each line, PlanCompletionCache remembers
 * the outcome per plan, and RewriteAllCompletion writes it for all plans and lines.
 */
#include "TPlan.h"

#include "TWorkPlan.h"

#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"

void TPlan::GetAmount()
{
    // Cleared first, so a failed read leaves zeros and not the figures of an earlier call.
    Jhsl = Wcsl = Sysl = 0;
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select amount from workplan where id = ? and pmdm = ?"), q, {ID, Pmdm});
    if (!res)
        return;
    Jhsl = q.eof() ? 0 : q.value(0).toDouble();
    res = OpenSql(QStringLiteral("select sum(sl) from jjgzl where jhdm = ? and pmdm = ? and gxdm = ?"), q, {ID, Pmdm, Gxdm});
    Wcsl = bool(res) && !q.eof() ? q.value(0).toDouble() : 0;
    // Goes negative when more was entered than planned: 100 planned and 120 entered give -20.
    Sysl = Jhsl - Wcsl;
}

// Stops at the first unfinished line. A plan without lines and a failed read both count as not
// finished.
bool TPlan::IsEnd()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select id, pmdm, amount from workplan where id = ?"), q, {ID});
    if (!res || q.eof())
        return false;
    for (const QVariantList &row : q.rows()) {
        TWorkPlan line;
        line.ID = row.value(0).toString();
        line.Pmdm = row.value(1).toString();
        line.amount = row.value(2).toDouble();
        if (!line.IsEnd())
            return false;
    }
    return true;
}

void TPlan::WriEndTag()
{
    DbResult res;
    SqlStatement q(TDataModule1::ADOConnection1);
    res = ExecSql(QStringLiteral("update plan set finished = 1 where id = ?"), q, {ID});
}

void TPlan::WriNotEndTag()
{
    DbResult res;
    SqlStatement q(TDataModule1::ADOConnection1);
    res = ExecSql(QStringLiteral("update plan set finished = 0 where id = ?"), q, {ID});
}

bool PlanCompletionCache::isEnd(const QString &planId)
{
    auto it = m_done.constFind(planId);
    if (it != m_done.constEnd())
        return *it;
    TPlan p;
    p.ID = planId;
    const bool done = p.IsEnd();
    // A negative answer is kept too, so records entered later do not show until clear is called.
    m_done.insert(planId, done);
    return done;
}

// Both passes work the rule out from the work records, not from stored flags, so neither depends
// on the other's result. If one list cannot be read, the other pass still runs.
void RewriteAllCompletion()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select id from plan"), q);
    if (bool(res)) {
        for (const QVariantList &row : q.rows()) {
            TPlan p;
            p.ID = row.value(0).toString();
            p.IsEnd() ? p.WriEndTag() : p.WriNotEndTag();
        }
    }
    res = OpenSql(QStringLiteral("select id, pmdm, amount from workplan"), q);
    if (bool(res)) {
        for (const QVariantList &row : q.rows()) {
            TWorkPlan line;
            line.ID = row.value(0).toString();
            line.Pmdm = row.value(1).toString();
            line.amount = row.value(2).toDouble();
            line.WriteCompletion();
        }
    }
}
