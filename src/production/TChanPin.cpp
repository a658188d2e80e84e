/*
 * Looks up a product by the code in Dm and fills its name, unit and price. Anything but exactly
 * one row counts as a miss and resets the three fields, so no values of an earlier product remain.
 */
#include "TChanPin.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/Uglobal.h"

DbResult TChanPin::GetCPxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    DB_TRY(OpenSql(QStringLiteral("select mc, jldw, dj from pinming where dm = ?"), q, {Dm}));
    if (q.recordCount() == 1) {
        Mc = q.value(0).toString();
        jldw = q.value(1).toString();
        dj = Money::fromDb(q.value(2)).toYuan();
    } else {
        Mc.clear();
        jldw.clear();
        dj = 0;
    }
    q.close();
    return {};
}
