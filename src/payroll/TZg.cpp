// The employee: read by number, his work records written, his place in the
// batch screens' selection, his piece-class wages computed and settled, and
// the total of his fixed wages.
#include "TZg.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Engine.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"
#include "payroll/PayRun.h"
#include "payroll/WageCalc.h"

#include <cmath>

// Brings the object to the state that stands for "nobody loaded". GetZgxx runs it on a miss, and
// bh goes too, so a caller has to set the number again before another lookup. With gzsj at the
// current time, CalWorkAge gives 0 months for such an object, and xh falls back to 0.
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
    gzsj = QDateTime::currentDateTime();
    xh = 0;
}

// Runs on the shared ADOQueryComm, so the fields are copied out before the query is closed for its
// next user. The left join keeps an employee whose gwgz matches no post: his row still arrives,
// with gxdm empty.
DbResult TZg::GetZgxx()
{
    SqlStatement &q = DataModule1()->ADOQueryComm;
    DB_TRY(OpenSql(QStringLiteral("select z.xm, z.xb, z.sr, z.sfzh, z.jtzz, z.gddh, z.yddh, z.yb, z.gzsj, z.mz, z.zt, z.bz, "
                                  "z.czr, z.xh, z.cjdm, z.gwgz, g.gx from zgqk z left join gwgz g on z.gwgz = g.id "
                                  "where z.bh = ?"),
                   q, {bh}));
    // No row and several rows are handled alike, and the call still reports success. A caller
    // therefore has to test xm as well as the returned DbResult to know that an employee was
    // found.
    if (q.recordCount() != 1) {
        q.close();
        ClsZgxx();
        return {};
    }
    xm = q.value(0).toString();
    xb = q.value(1).toString();
    const QDate birth = SqlDate::toDate(q.value(2).toString());
    // A stored date that parses is shown without leading zeros, so 7 March 1985 becomes 1985-3-7.
    // Text that does not parse is kept as it stands, so nothing entered is lost from the display.
    sr = birth.isValid() ? birth.toString(QStringLiteral("yyyy-M-d")) : q.value(2).toString();
    sfzh = q.value(3).toString();
    jtzz = q.value(4).toString();
    gddh = q.value(5).toString();
    yddh = q.value(6).toString();
    yb = q.value(7).toString();
    const QDateTime hired = SqlDate::toDateTime(q.value(8).toString());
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
// Uses a statement of its own instead of the shared ADOQueryComm, so adding a work record does not
// disturb a result that is still open there. The three ist_a_ methods go through it and get false
// when the insert fails.
bool insertRecord(const QString &sql, const QVariantList &params)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(sql, q, params);
    return bool(res);
}
// Turns an empty workshop code into SQL NULL, so the work record tables hold "no workshop" as NULL
// and not as an empty string.
QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}
} // namespace

// The record is tied to the employee by xh, so GetZgxx must have found him first. The price is
// passed in yuan and converted by Money for storage, while the quantity is stored as given and may
// be a fraction.
bool TZg::ist_a_jjgz(const QString &jhdm, const QString &pmdm, const QString &gxdm_, const QString &cjdm_, const QString &czr,
                     const QDateTime &gzrq, double sl, double dj, double, double)
{
    return insertRecord(QStringLiteral("insert into jjgzl(zgxh, jhdm, pmdm, gxdm, cjdm, gzrq, sl, dj, czr) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {xh, jhdm, pmdm, gxdm_, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), sl, Money::fromYuan(dj).toDb(), czr});
}

// The trailing underscores keep these parameters apart from the members of the same name: gzsj_ is
// the number of hours worked here, whereas the member gzsj is the hire date.
bool TZg::ist_a_jsgz(const QString &cjdm_, const QString &czr, const QString &bz_, const QDateTime &gzrq, double gzsj_, double xsgz)
{
    return insertRecord(QStringLiteral("insert into jsgzl(zgxh, cjdm, gzrq, gzsj, xsgz, czr, bz) values (?, ?, ?, ?, ?, ?, ?)"),
                        {xh, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), gzsj_, Money::fromYuan(xsgz).toDb(), czr, bz_});
}

bool TZg::ist_a_kkjb(const QString &cjdm_, const QString &bz_, const QString &czr, const QDateTime &gzrq, double je)
{
    return insertRecord(QStringLiteral("insert into kkjb(zgxh, cjdm, gzrq, je, bz, czr) values (?, ?, ?, ?, ?, ?)"),
                        {xh, textOrNull(cjdm_), SqlDate::fromDateTime(gzrq), Money::fromYuan(je).toDb(), bz_, czr});
}

// The paidDeletes guard has to be alive while the delete runs, so it is declared ahead of the
// statement and lasts until the method returns.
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
    Engine::PaidRecordDeletes paidDeletes(TDataModule1::ADOConnection1);
    DbResult res;
    res = ExecSql(QStringLiteral("delete from zgqk"), DataModule1()->ADOQueryComm);
    return bool(res);
}

// Divides the elapsed days by the mean month of 30.4375 days (365.25 / 12) and cuts off the
// fraction. 365 days give 11.99 and so 11 months, 366 days give 12.02 and so 12. The absolute
// value makes the order of the two dates irrelevant.
int TZg::workAgeMonths(const QDateTime &hired, const QDateTime &now)
{
    const double days = std::fabs(double(hired.msecsTo(now)) / 86400000.0);
    return int(days / 30.4375);
}

int TZg::CalWorkAge() const
{
    return workAgeMonths(gzsj, QDateTime::currentDateTime());
}

namespace {

bool execSystem(const QString &sql, const QVariantList &params = {})
{
    DbResult res;
    res = ExecSql(sql, DataModule1()->ADOQueryComm2, params);
    return bool(res);
}

} // namespace

bool TZg::Scbdzg()
{
    return execSystem(QStringLiteral("delete from zgb"));
}

// Adds to whatever zgb already holds, so Scbdzg has to run first for a fresh list. The employees
// are read through ADOConnection1 before the transaction on ADOConnection2 starts, and a failed
// read leaves the candidates untouched.
bool TZg::Zjzgdbd()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    if (!OpenSql(QStringLiteral("select bh, xm, cjdm from zgqk where zt <> '离职'"), q))
        return false;
    // One transaction for the whole fill (a commit per row would cost a disk
    // flush each): every row or none, and the commit checked.
    Transaction tx(TDataModule1::ADOConnection2);
    if (!tx.begun())
        return false;
    for (const QVariantList &row : q.rows())
        if (!execSystem(QStringLiteral("insert into zgb(bh, xm, cjdm) values (?, ?, ?)"), {row.value(0), row.value(1), row.value(2)}))
            return false;
    return tx.commit();
}

bool TZg::Scyxzzg()
{
    return execSystem(QStringLiteral("delete from xzzgb"));
}

void TZg::xzzg()
{
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) values (?, ?, ?)"), {bh, xm, cjdm.isEmpty() ? QVariant() : QVariant(cjdm)});
}

// The selection is emptied first, so an employee picked earlier by xzzg does not end up in it
// twice.
void TZg::xzqbzg()
{
    execSystem(QStringLiteral("delete from xzzgb"));
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) select bh, xm, cjdm from zgb"));
}

void TZg::qbx()
{
    execSystem(QStringLiteral("delete from xzzgb"));
}

void TZg::qxzg()
{
    execSystem(QStringLiteral("delete from xzzgb where bh = ?"), {bh});
}

// Replaces just this workshop's part of the selection: picks from other workshops stay, and the
// delete keeps an employee already chosen from being entered a second time.
void TZg::xzcj()
{
    execSystem(QStringLiteral("delete from xzzgb where cjdm = ?"), {cjdm});
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) select bh, xm, cjdm from zgb where cjdm = ?"), {cjdm});
}

// The outputs are zeroed at the start and filled after the last check, so a false return leaves
// all three at 0. Rounding is left to PayRun::wageOf and happens on the sums: two records of
// 10.004 make 20.008 and give 20.01 at two decimals, where rounding each one would give 20.00.
bool TZg::gzjs(const QDateTime &qsrq, const QDateTime &jzrq, int mjqd, double &jjgz, double &jsgz, double &kkjb)
{
    jjgz = jsgz = kkjb = 0;
    const QVariantList params{bh, SqlDate::fromDateTime(qsrq), SqlDate::fromDateTime(jzrq)};
    {
        SqlStatement q(TDataModule1::ADOConnection1);
        DbResult r1, r2, r3;
        // Quantity times piece price, record by record; the defective count and
        // the target workload take no part in the wage.
        r1 = OpenSql(QStringLiteral("select sum(数量 * 单价) from v_jjgzl where 职工编号 = ? and 加工日期 >= ? "
                                    "and 加工日期 <= ? and 有效标志 = true"),
                     q, params);
        const double piece = bool(r1) && !q.eof() ? q.value(0).toDouble() : 0;
        r2 = OpenSql(QStringLiteral("select sum(工作小时数 * 小时工资) from v_jsgzl where 职工编号 = ? and 加工日期 >= ? "
                                    "and 加工日期 <= ? and 有效标志 = true"),
                     q, params);
        const double time = bool(r2) && !q.eof() ? q.value(0).toDouble() : 0;
        r3 = OpenSql(QStringLiteral("select sum(金额) from v_kkjb where 职工编号 = ? and 工作日期 >= ? "
                                    "and 工作日期 <= ? and 有效标志 = true"),
                     q, params);
        const qint64 other = bool(r3) && !q.eof() ? q.value(0).toLongLong() : 0;
        // A failed query has left its sum at 0, which looks like an employee without records.
        // Testing all three results here keeps that 0 from being passed on as a wage.
        if (!r1 || !r2 || !r3)
            return false;
        PayRun::Wage wage;
        if (!PayRun::wageOf(piece, time, other, mjqd, &wage))
            return false;
        jjgz = wage.jjgz;
        jsgz = wage.jsgz;
        kkjb = wage.kkjb;
        return true;
    }
}

bool TZg::ClsGzb()
{
    return execSystem(QStringLiteral("delete from gzb"));
}

bool TZg::AddAGz(double jjgz, double jsgz, double kkjb)
{
    return execSystem(QStringLiteral("insert into gzb(bh, xm, cjdm, jjgz, jsgz, kkjb) values (?, ?, ?, ?, ?, ?)"),
                      {bh, xm, cjdm.isEmpty() ? QVariant() : QVariant(cjdm), Money::fromYuan(jjgz).toDb(), Money::fromYuan(jsgz).toDb(),
                       Money::fromYuan(kkjb).toDb()});
}

// Expects the caller to hold a transaction, since a failure part way returns at once and leaves
// the earlier statements to be rolled back. The amounts must come from gzjs over the same dates,
// because the updates below mark the records by range without adding them up again.
DbResult TZg::settle(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq,
                     const QDateTime &jzrq)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // Only the pay-out writes pay-out rows.
    const Engine::PayoutRows payoutRows(TDataModule1::ADOConnection1);
    DB_TRY(PayRun::writePayoutRow(bh, xm, cjdm, PayRun::Wage{jjgz, jsgz, kkjb}, apc, any));
    const QVariantList params{apc, xh, SqlDate::fromDateTime(qsrq), SqlDate::fromDateTime(jzrq)};
    // Table names cannot be bound as parameters, so they are filled in from this fixed list. The
    // yxbz condition leaves records settled earlier with the batch they already carry, and
    // clearing the flag keeps these ones out of a later settlement.
    for (const char *table : {"jjgzl", "jsgzl", "kkjb"})
        DB_TRY(ExecSqlQuiet(QStringLiteral("update %1 set yxbz = 0, pc = ? where zgxh = ? and yxbz = true "
                                           "and gzrq >= ? and gzrq <= ?")
                                .arg(QLatin1String(table)),
                            q, params));
    return {};
}

void TZg::Gzff(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq, const QDateTime &jzrq,
               QString &m)
{
    m.clear();
    // The employee's pay-out row and the marking of his records: both or neither.
    Transaction tx(TDataModule1::ADOConnection1);
    // When the transaction cannot begin, settle is not run at all and the reason comes from tx.
    // The commit is tried after a successful settle, and its own failure also ends up in m.
    DbResult done = tx.begun() ? settle(jjgz, jsgz, kkjb, apc, any, qsrq, jzrq) : tx.failure();
    if (done && !tx.commit())
        done = tx.failure();
    if (!done)
        m = QStringLiteral("编号:") + bh + QStringLiteral("姓名:") + xm + QStringLiteral("工资发放失败!错误信息：") + done.message();
}

// Adds up yuan amounts item by item, giving 0 for an employee without fixed wages. An item of 3000
// and a deduction item of 200 make 2800.
DbValue<double> TZg::CalSalary() const
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select a.gzxmdm, a.je, b.kk, b.autocal, b.jsffdm from gdgz a, gzdmb b "
                            "where a.gzxmdm = b.dm and a.zgbh = ?"),
             {bh});
    DB_TRY(q.open());
    double total = 0;
    for (const QVariantList &row : q.rows()) {
        double v = Money::fromDb(row.value(1)).toYuan();
        if (row.value(3).toBool()) {
            v = 0;
            if (row.value(4).toString() == WageCalc::WorkAgeMethod) {
                const DbValue<double> wage = WageCalc::CalcWorkAgeWage(bh);
                DB_TRY(wage);
                v = wage.value();
                // The marker is no amount: the total cannot be given without the parameters.
                if (v == WageCalc::WorkAgeMarker)
                    return DbFailure::other(WageCalc::MissingParametersText);
            }
        }
        // The sign is turned after the computed value is known, so a deduction item is subtracted
        // whether its amount was stored or computed.
        if (row.value(2).toBool())
            v = -v;
        total += v;
    }
    return total;
}
