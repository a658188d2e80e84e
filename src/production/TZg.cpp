/*
 * Loads an employee by the number in bh, adds work records for him, deletes employees and works
 * out length of service. The inserts and Del identify him by xh, not by bh, so GetZgxx or the
 * caller must have set xh first. Each of the three insert methods stores one record through the
 * shared insertRecord and reports success as a bool.
 */
#include "TZg.h"

#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "datastore/Uglobal.h"

#include <cmath>

void TZg::ClsZgxx()
{
    bh.clear();
    xm.clear();
    xb.clear();
    sr.clear();
    sfzh.clear();
    jtzz.clear();
    gddh.clear();
    yddh.clear();
    yb.clear();
    mz.clear();
    zt.clear();
    bz.clear();
    Czr.clear();
    gzdm.clear();
    gxdm.clear();
    // A cleared employee counts as hired now, so CalWorkAge gives 0 months.
    gzsj = QDateTime::currentDateTime();
    xh = 0;
}

DbResult TZg::GetZgxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    // The left join keeps an employee whose gwgz has no match; gxdm is then empty.
    DB_TRY(OpenSql(QStringLiteral("select z.xm, z.xb, z.sr, z.sfzh, z.jtzz, z.gddh, z.yddh, z.yb, z.gzsj, z.mz, z.zt, z.bz, "
                           "z.czr, z.xh, z.cjdm, z.gwgz, g.gx from zgqk z left join gwgz g on z.gwgz = g.id "
                           "where z.bh = ?"), q, {bh}));
    // A miss also clears bh, the search key, yet returns success. Callers recognise it by the
    // emptied fields, such as xh being 0.
    if (q.recordCount() != 1) {
        q.close();
        ClsZgxx();
        return {};
    }
    xm = q.value(0).toString();
    xb = q.value(1).toString();
    const QDate birth = SqlDate::toDate(q.value(2).toString());
    // A readable birth date is shown without leading zeros, such as 1980-3-5; one that cannot be
    // parsed is kept as stored.
    sr = birth.isValid() ? birth.toString(QStringLiteral("yyyy-M-d")) : q.value(2).toString();
    sfzh = q.value(3).toString();
    jtzz = q.value(4).toString();
    gddh = q.value(5).toString();
    yddh = q.value(6).toString();
    yb = q.value(7).toString();
    const QDateTime hired = SqlDate::toDateTime(q.value(8).toString());
    // An unreadable hiring date is replaced by the current moment.
    gzsj = hired.isValid() ? hired : QDateTime::currentDateTime();
    mz = q.value(9).toString();
    zt = q.value(10).toString();
    bz = q.value(11).toString();
    Czr = q.value(12).toString();
    xh = q.value(13).toInt();
    cjdm = q.value(14).toString();
    gzdm = q.value(15).toString();
    gxdm = q.value(16).toString();
    q.close();
    return {};
}

namespace {
bool insertRecord(const QString &sql, const QVariantList &params)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(sql, q, params);
    return bool(res);
}
// An empty workshop code is stored as null, not as empty text.
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }
} // namespace

// The last two amounts are unnamed and have no effect on the stored record. The price arrives in
// yuan and goes through Money to its database form.
bool TZg::ist_a_jjgz(const QString &jhdm, const QString &pmdm, const QString &gxdm_, const QString &cjdm_,
                     const QString &czr, const QDateTime &gzrq, double sl, double dj, double, double)
{
    return insertRecord(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {xh, jhdm, pmdm, gxdm_, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), sl,
                         Money::fromYuan(dj).toDb(), czr});
}

// Here gzsj_ is a number of hours, while the member gzsj is the hiring moment.
bool TZg::ist_a_jsgz(const QString &cjdm_, const QString &czr, const QString &bz_, const QDateTime &gzrq, double gzsj_,
                     double xsgz)
{
    return insertRecord(QStringLiteral("insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz, czr, bz) values (?, ?, ?, ?, ?, ?, ?)"),
                        {xh, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), gzsj_, Money::fromYuan(xsgz).toDb(), czr, bz_});
}

bool TZg::ist_a_kkjb(const QString &cjdm_, const QString &bz_, const QString &czr, const QDateTime &gzrq, double je)
{
    return insertRecord(QStringLiteral("insert into kkjb(zgxh, cjdm, gzrq, je, bz, czr) values (?, ?, ?, ?, ?, ?)"),
                        {xh, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), Money::fromYuan(je).toDb(), bz_, czr});
}

bool TZg::Del()
{
    // Deleting an employee deletes his work records with him, paid ones included.
    Engine::PaidRecordDeletes paidDeletes(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(QStringLiteral("delete from zgqk where xh = ?"), DataModule1()->ADOQueryComm, {xh});
    return bool(res);
}

bool TZg::DelAll()
{
    // Must be a named object, so that it lives until the delete below has run; an unnamed
    // temporary would be gone before it. The statement has no condition and removes every
    // employee.
    Engine::PaidRecordDeletes paidDeletes(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(QStringLiteral("delete from zgqk"), DataModule1()->ADOQueryComm);
    return bool(res);
}

int TZg::workAgeMonths(const QDateTime &hired, const QDateTime &now)
{
    // Milliseconds divided by the length of a day. The absolute value makes the order of the two
    // moments irrelevant, so a hiring date in the future also gives a positive age.
    const double days = std::fabs(double(hired.msecsTo(now)) / 86400000.0);
    // 30.4375 days is 365.25 / 12, and the fraction is cut off: 365 days give 11.99 and so 11
    // months, 366 days give 12.
    return int(days / 30.4375);
}

int TZg::CalWorkAge() const { return workAgeMonths(gzsj, QDateTime::currentDateTime()); }
