/*
 * Works out how far plans have progressed and keeps their stored completion flags in step. A
 * plan's state is derived from its lines through TWorkPlan::IsEnd, which looks at the entered work
 * and not at the stored flags. PlanCompletionCache remembers those answers, and
 * RewriteAllCompletion writes them to the plan and workplan tables.
 */
#include "TPlan.h"

#include "TWorkPlan.h"

#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"

// With 100 planned and entries of 30 and 25.5, Wcsl is 55.5 and Sysl 44.5. Sysl turns negative
// when more was entered than planned. All three are zeroed first, so a failed first query leaves
// no old figures.
void TPlan::GetAmount()
{
    Jhsl = Wcsl = Sysl = 0;
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select amount from workplan where id = ? and pmdm = ?"), res, q, {ID, Pmdm});
    if (res != Success)
        return;
    Jhsl = q.eof() ? 0 : q.value(0).toDouble();
    OpenSql(QStringLiteral("select sum(sl) from jjgzl where jhdm = ? and pmdm = ? and gxdm = ?"), res, q, {ID, Pmdm, Gxdm});
    Wcsl = res == Success && !q.eof() ? q.value(0).toDouble() : 0;
    Sysl = Jhsl - Wcsl;
}

bool TPlan::IsEnd()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select id, pmdm, amount from workplan where id = ?"), res, q, {ID});
    if (res != Success || q.eof())
        return false;
    for (const QVariantList &row : q.rows()) {
        TWorkPlan line;
        line.ID = row.value(0).toString();
        line.Pmdm = row.value(1).toString();
        line.amount = row.value(2).toDouble();
        // The first unfinished line settles the answer, which saves the queries for the rest.
        if (!line.IsEnd())
            return false;
    }
    return true;
}

void TPlan::WriEndTag()
{
    QString res;
    SqlStatement q(TDataModule1::ADOConnection1);
    ExecSql(QStringLiteral("update plan set finished = 1 where id = ?"), res, q, {ID});
}

void TPlan::WriNotEndTag()
{
    QString res;
    SqlStatement q(TDataModule1::ADOConnection1);
    ExecSql(QStringLiteral("update plan set finished = 0 where id = ?"), res, q, {ID});
}

// Both answers are kept, so work entered later does not show until clear() is called.
bool PlanCompletionCache::isEnd(const QString &planId)
{
    auto it = m_done.constFind(planId);
    if (it != m_done.constEnd())
        return *it;
    TPlan p;
    p.ID = planId;
    const bool done = p.IsEnd();
    m_done.insert(planId, done);
    return done;
}

void RewriteAllCompletion()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select id from plan"), res, q);
    if (res == Success) {
        for (const QVariantList &row : q.rows()) {
            TPlan p;
            p.ID = row.value(0).toString();
            // A plan without lines gets the flag 0, because IsEnd needs at least one line.
            p.IsEnd() ? p.WriEndTag() : p.WriNotEndTag();
        }
    }
    // The order of the two passes does not matter, since neither reads the flags the other writes.
    // If one list cannot be read, only its own pass is skipped.
    OpenSql(QStringLiteral("select id, pmdm, amount from workplan"), res, q);
    if (res == Success) {
        for (const QVariantList &row : q.rows()) {
            TWorkPlan line;
            line.ID = row.value(0).toString();
            line.Pmdm = row.value(1).toString();
            line.amount = row.value(2).toDouble();
            line.WriteCompletion();
        }
    }
}
