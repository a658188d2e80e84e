/*
 * Rebuilds the working table cjgz from nothing: one row per workshop, with the piece wages, time
 * wages and deductions that TCj works out for the given bounds. The workshop list is read before
 * the transaction begins; the delete and the inserts then run inside it, and the first failed
 * statement ends the run.
 */
#include "WorkshopWages.h"

#include "datastore/DataModule1.h"
#include "datastore/LookupCatalogue.h"
#include "datastore/Money.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"
#include "production/TCj.h"

namespace WorkshopWages {

DbResult fill(const QDateTime &from, const QDateTime &to)
{
    QList<QStringList> workshops;
    if (const DbResult r = Lookups::read(Lookups::workshopNames(), &workshops); !r)
        return r;
    // Each early return below skips the commit, so no path commits a table that holds only some
    // workshops.
    Transaction tx(TDataModule1::ADOConnection2);
    if (!tx.begun())
        return tx.failure();
    SqlStatement sys(TDataModule1::ADOConnection2);
    DbResult res;
    res = ExecSql(QStringLiteral("delete from cjgz"), sys);
    if (!res)
        return res;
    for (const QStringList &w : workshops) {
        TCj c;
        c.Dm = w.value(0);
        const double piece = c.GetJjgz(from, to);
        const double time = c.GetJsgz(from, to);
        const double deductions = c.GetKkjb(from, to);
        // Each amount in fen as the statistic shows it, so that a row's 合计 is the sum of its three figures.
        res = ExecSql(QStringLiteral("insert into cjgz(车间代码,车间名称,计件工资,计时工资,扣款加班) values(?, ?, ?, ?, ?)"), sys,
                {c.Dm, w.value(1), Money::fromYuan(piece).rounded(2).toDb(), Money::fromYuan(time).rounded(2).toDb(),
                 Money::fromYuan(deductions).rounded(2).toDb()});
        if (!res)
            return res;
    }
    if (!tx.commit())
        return tx.failure();
    return {};
}

} // namespace WorkshopWages
