/*
 * Reads the company texts and picture with separate queries, so the picture bytes are loaded only
 * when asked for, and empties the table on request.
 */
#include "TCompany.h"

#include "datastore/DataModule1.h"
#include "datastore/Uglobal.h"

// Resets the object before the query, so a failed or empty read leaves blank texts, not those of
// an earlier call. The value indexes follow the select list's order.
void TCompany::GetInf()
{
    *this = TCompany();
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select name,Short_Name,address,tel,fax,manager,account from company"), q);
    if (!res || q.eof())
        return;
    name = q.value(0).toString();
    shortName = q.value(1).toString();
    address = q.value(2).toString();
    tel = q.value(3).toString();
    fax = q.value(4).toString();
    manager = q.value(5).toString();
    account = q.value(6).toString();
}

QByteArray TCompany::picture()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = OpenSql(QStringLiteral("select picture from company"), q);
    if (!res || q.eof())
        return {};
    return q.value(0).toByteArray();
}

bool TCompany::clearRows()
{
    DbResult res;
    SqlStatement q(TDataModule1::ADOConnection1);
    res = ExecSql(QStringLiteral("delete from company"), q);
    return bool(res);
}
