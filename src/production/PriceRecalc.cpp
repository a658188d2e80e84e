/*
 * Counts and reprices the records of one plan and product that are still marked yxbz = true.
 * reprice reads the matching records first, then looks up each one's process price and updates it
 * inside one transaction.
 */
#include "PriceRecalc.h"

#include "datastore/DataModule1.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"

#include <QSqlQuery>

namespace PriceRecalc {

int unpaidCount(const QString &planId, const QString &productCode)
{
    // The false argument keeps Qt from opening a closed connection; the query then fails and the
    // result is -1, which stays distinct from a count of 0.
    QSqlQuery q(QSqlDatabase::database(TDataModule1::ADOConnection1, false));
    q.prepare(QStringLiteral("select count(*) from jjgzl where jhdm = ? and pmdm = ? and yxbz = true"));
    q.addBindValue(planId);
    q.addBindValue(productCode);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

bool reprice(const QString &planId, const QString &productCode)
{
    DbResult res;
    SqlStatement records(TDataModule1::ADOConnection1);
    res = OpenSql(QStringLiteral("select xh, pmdm, gxdm from jjgzl where jhdm = ? and pmdm = ? and yxbz = true"), records,
            {planId, productCode});
    if (!res)
        return false;
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun())
        return false;
    SqlStatement price(TDataModule1::ADOConnection1);
    SqlStatement update(TDataModule1::ADOConnection1);
    for (; !records.eof(); records.next()) {
        res = OpenSql(QStringLiteral("select dj from pmgx where pmdm = ? and gxdm = ?"), price,
                {records.value(1), records.value(2)});
        // Zero rows leave no price to take and several leave it ambiguous, so the record is passed
        // over and the loop goes on with the next.
        if (!res || price.recordCount() != 1)
            continue;
        // Only a record still unpaid now is repriced.
        res = ExecSql(QStringLiteral("update jjgzl set dj = ? where xh = ? and yxbz = true"), update,
                {price.value(0), records.value(0)});
    }
    return tx.commit();
}

} // namespace PriceRecalc
