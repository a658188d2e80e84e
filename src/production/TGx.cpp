/*
 * Looks up a process by product code and process code, and separately the reference price of a
 * common process. GetGxxx resets its result fields unless exactly one row matches.
 */
#include "TGx.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Uglobal.h"

DbResult TGx::GetGxxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    DB_TRY(OpenSql(QStringLiteral("select gxmc, dj, mrbzgzl from pmgx where pmdm = ? and gxdm = ?"), q, {pmdm, gxdm}));
    if (q.recordCount() == 1) {
        gxmc = q.value(0).toString();
        dj = Money::fromDb(q.value(1)).toYuan();
        mrbzgzl = RoundTo(q.value(2).toDouble(), 4);
    } else {
        gxmc.clear();
        dj = 0;
        mrbzgzl = 0;
    }
    q.close();
    return {};
}

QVariant TGx::commonPrice(const QString &workprocId)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select ckdj from workproc where id = ?"), q, {workprocId});
    // The raw database value is returned, so a missing price stays null and is not confused with a
    // price of 0.
    return bool(res) && !q.eof() ? q.value(0) : QVariant();
}
