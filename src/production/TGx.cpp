/*
 * Loads one process of a product by the pair pmdm and gxdm, and looks up reference prices of
 * common processes. GetGxxx uses the data module's shared query, commonPrice a local one.
 */
#include "TGx.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Uglobal.h"

void TGx::GetGxxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    QString res;
    OpenSql(QStringLiteral("select gxmc, dj, mrbzgzl from pmgx where pmdm = ? and gxdm = ?"), res, q, {pmdm, gxdm});
    if (res != Success)
        throw DbError(res);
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
}

QVariant TGx::commonPrice(const QString &workprocId)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    QString res;
    OpenSql(QStringLiteral("select ckdj from workproc where id = ?"), res, q, {workprocId});
    // A null result, unlike 0, lets the caller tell a missing price from a price of zero.
    return res == Success && !q.eof() ? q.value(0) : QVariant();
}
