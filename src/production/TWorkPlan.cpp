/*
 * Decides whether a plan line is complete by comparing the quantity entered in the work records
 * with what the plan requires. IsEnd holds that rule, and the two tag methods store a verdict for
 * the line identified by ID and Pmdm. Sums are rounded half to even before use.
 */
#include "TWorkPlan.h"

#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"

#include <cmath>

double RoundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    // Exactly one half: an even floor is kept, an odd one goes up. This also holds below zero,
    // where -2.5 has the floor -3 and gives -2.
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

namespace {
// One number of a one-row SELECT; 0 for no row, a null or a failed statement.
double number(const QString &sql, const QVariantList &params)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(sql, q, params);
    return bool(res) && !q.eof() ? q.value(0).toDouble() : 0;
}
} // namespace

void TWorkPlan::GetJhxx()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select pmdm, amount from workplan where id = ? and pmdm = ?"), q, {ID, Pmdm});
    if (bool(res) && q.recordCount() == 1) {
        Pmdm = q.value(0).toString();
        amount = q.value(1).toDouble();
    } else {
        Pmdm.clear();
        amount = 0;
    }
}

double TWorkPlan::GetLrsl(const QString &agxdm)
{
    return RoundHalfEven(number(QStringLiteral("select sum(sl) from jjgzl where jhdm = ? and pmdm = ? and gxdm = ?"),
                                {ID, Pmdm, agxdm}));
}

// Every process must handle the full amount, so 3 processes and an amount of 100 require 300. The
// sum is taken over all processes together: 120 + 100 + 80 also reaches it. Rounding comes first,
// so 299.5 becomes 300 and passes.
bool TWorkPlan::IsEnd()
{
    const double processes = number(QStringLiteral("select count(*) from pmgx where pmdm = ?"), {Pmdm});
    const double done = RoundHalfEven(number(QStringLiteral("select sum(sl) from jjgzl where jhdm = ? and pmdm = ?"), {ID, Pmdm}));
    return done >= processes * amount;
}

void TWorkPlan::WriEndTag()
{
    DbResult res;
    SqlStatement q(TDataModule1::ADOConnection1);
    res = ExecSql(QStringLiteral("update workplan set finished = 1 where id = ? and pmdm = ?"), q, {ID, Pmdm});
}

void TWorkPlan::WriNotEndTag()
{
    DbResult res;
    SqlStatement q(TDataModule1::ADOConnection1);
    res = ExecSql(QStringLiteral("update workplan set finished = 0 where id = ? and pmdm = ?"), q, {ID, Pmdm});
}
