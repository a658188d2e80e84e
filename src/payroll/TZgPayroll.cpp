// The payroll operations of TZg: selection sets, the wage computation, the
// settlement and the fixed wages' total.
#include "production/TZg.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Engine.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"
#include "payroll/PayRun.h"
#include "payroll/WageCalc.h"

#include <QSqlError>

#include <cmath>

namespace {

// Common path for the working tables zgb, xzzgb and gzb, all through the shared ADOQueryComm2. The
// bool tells whether the statement ran, not whether it touched a row: deleting from an empty table
// is a success.
bool execSystem(const QString &sql, const QVariantList &params = {})
{
    DbResult res;
    res = ExecSql(sql, DataModule1()->ADOQueryComm2, params);
    return bool(res);
}

} // namespace

bool TZg::Scbdzg() { return execSystem(QStringLiteral("delete from zgb")); }

// Scbdzg should come first, as the rows are added to those already in zgb. Any early return after
// begun() leaves tx uncommitted, which is what discards a partly filled list.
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
        if (!execSystem(QStringLiteral("insert into zgb(bh, xm, cjdm) values (?, ?, ?)"),
                        {row.value(0), row.value(1), row.value(2)}))
            return false;
    return tx.commit();
}

bool TZg::Scyxzzg() { return execSystem(QStringLiteral("delete from xzzgb")); }

// Takes the employee from the object's own fields, so bh, xm and cjdm must be set beforehand. An
// empty workshop code is written as NULL.
void TZg::xzzg()
{
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) values (?, ?, ?)"),
               {bh, xm, cjdm.isEmpty() ? QVariant() : QVariant(cjdm)});
}

void TZg::xzqbzg()
{
    execSystem(QStringLiteral("delete from xzzgb"));
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) select bh, xm, cjdm from zgb"));
}

void TZg::qbx() { execSystem(QStringLiteral("delete from xzzgb")); }

void TZg::qxzg() { execSystem(QStringLiteral("delete from xzzgb where bh = ?"), {bh}); }

// Reads the candidates in zgb and not the employees themselves, so zgb has to be filled before a
// workshop can be selected. The delete ahead of the insert makes repeating the call harmless to
// the row count.
void TZg::xzcj()
{
    execSystem(QStringLiteral("delete from xzzgb where cjdm = ?"), {cjdm});
    execSystem(QStringLiteral("insert into xzzgb(bh, xm, cjdm) select bh, xm, cjdm from zgb where cjdm = ?"), {cjdm});
}

// Computes without marking anything, so it can be repeated; the records stay open until settle
// stamps them. Both end dates belong to the period, and the same two values should go to settle so
// that it marks the records summed here.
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
                               "and 加工日期 <= ? and 有效标志 = true"), q, params);
        const double piece = bool(r1) && !q.eof() ? q.value(0).toDouble() : 0;
        r2 = OpenSql(QStringLiteral("select sum(工作小时数 * 小时工资) from v_jsgzl where 职工编号 = ? and 加工日期 >= ? "
                               "and 加工日期 <= ? and 有效标志 = true"), q, params);
        const double time = bool(r2) && !q.eof() ? q.value(0).toDouble() : 0;
        r3 = OpenSql(QStringLiteral("select sum(金额) from v_kkjb where 职工编号 = ? and 工作日期 >= ? "
                               "and 工作日期 <= ? and 有效标志 = true"), q, params);
        // The amounts are summed as a whole number, unlike the two products above, where
        // quantities and hours may be fractions. Deductions are negative, so this sum and kkjb can
        // fall below zero.
        const qint64 other = bool(r3) && !q.eof() ? q.value(0).toLongLong() : 0;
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

bool TZg::ClsGzb() { return execSystem(QStringLiteral("delete from gzb")); }

// Takes yuan, as gzjs returns them, and converts them for storage. It adds a row without looking
// for an earlier one, so ClsGzb is needed before a new calculation fills the table.
bool TZg::AddAGz(double jjgz, double jsgz, double kkjb)
{
    return execSystem(QStringLiteral("insert into gzb(bh, xm, cjdm, jjgz, jsgz, kkjb) values (?, ?, ?, ?, ?, ?)"),
                      {bh, xm, cjdm.isEmpty() ? QVariant() : QVariant(cjdm), Money::fromYuan(jjgz).toDb(),
                       Money::fromYuan(jsgz).toDb(), Money::fromYuan(kkjb).toDb()});
}

// Writes the pay-out row first and then stamps the records with batch apc. The row is written
// under bh but the records are found by xh, so both must belong to the same loaded employee.
DbResult TZg::settle(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq,
                     const QDateTime &jzrq)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // Only the pay-out writes pay-out rows.
    const Engine::PayoutRows payoutRows(TDataModule1::ADOConnection1);
    DB_TRY(PayRun::writePayoutRow(bh, xm, cjdm, PayRun::Wage{jjgz, jsgz, kkjb}, apc, any));
    const QVariantList params{apc, xh, SqlDate::fromDateTime(qsrq), SqlDate::fromDateTime(jzrq)};
    for (const char *table : {"jjgzl", "jsgzl", "kkjb"})
        DB_TRY(ExecSqlQuiet(QStringLiteral("update %1 set yxbz = 0, pc = ? where zgxh = ? and yxbz = true "
                                           "and gzrq >= ? and gzrq <= ?")
                                .arg(QLatin1String(table)),
                            q, params));
    return {};
}

// Reports through m alone: the text names the employee by number and name, so a caller settling
// many people can collect the lines and go on with the next one.
void TZg::Gzff(double jjgz, double jsgz, double kkjb, const QString &apc, const QString &any, const QDateTime &qsrq,
               const QDateTime &jzrq, QString &m)
{
    m.clear();
    // The employee's pay-out row and the marking of his records: both or neither.
    Transaction tx(TDataModule1::ADOConnection1);
    DbResult done = tx.begun() ? settle(jjgz, jsgz, kkjb, apc, any, qsrq, jzrq) : tx.failure();
    if (done && !tx.commit())
        done = tx.failure();
    if (!done)
        m = QStringLiteral("编号:") + bh + QStringLiteral("姓名:") + xm + QStringLiteral("工资发放失败!错误信息：") + done.message();
}

DbValue<double> TZg::CalSalary() const
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // The join drops an entry whose item code is not in gzdmb, so such an entry adds nothing to
    // the total. The kk, autocal and jsffdm columns decide below how each remaining amount counts.
    q.setSql(QStringLiteral("select a.gzxmdm, a.je, b.kk, b.autocal, b.jsffdm from gdgz a, gzdmb b "
                            "where a.gzxmdm = b.dm and a.zgbh = ?"),
             {bh});
    DB_TRY(q.open());
    double total = 0;
    for (const QVariantList &row : q.rows()) {
        double v = Money::fromDb(row.value(1)).toYuan();
        // For a computed item the stored amount is ignored. It starts again from 0 and keeps that
        // value unless its method is the work-age one, so a stored 500 on another computed item
        // adds 0.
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
        if (row.value(2).toBool())
            v = -v;
        total += v;
    }
    return total;
}
