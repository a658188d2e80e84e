/*
 * Computes the work-age and attendance wages of one employee from parameter tables and his
 * records, and totals his fixed wage items. CalcWorkAgeWage serves both the displayed item and the
 * total, but they treat missing parameters differently: shownItemValue falls back to the stored
 * amount, while CalSalary throws. Nothing is cached between calls, so a changed parameter takes
 * effect at the next computation.
 */
#include "WageCalc.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "production/TZg.h"

#include <cmath>

namespace WageCalc {

namespace {

// Replaces whatever q held before, so values of an earlier result must be read before q is passed
// in again.
SqlStatement &query(SqlStatement &q, const QString &sql, const QVariantList &params)
{
    q.setSql(sql, params);
    q.open();
    return q;
}

// One parameter of the attendance wage by its description; 0 when its row is missing.
double attendanceParameter(const QString &description)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    query(q, QStringLiteral("select csz from kqgzjsbf where csmc = ?"), {description});
    // Two rows with the same description also give 0, as the value would be ambiguous.
    return q.recordCount() == 1 ? q.value(0).toDouble() : 0.0;
}

// The unused attendance records of one type in the year-month.
double monthSum(const QString &bh, const QString &type, const QString &ym)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    // Year and month are compared as numbers: "202403" becomes 2024 and 3, and the month text "03"
    // in rq is cast to 3. The coalesce turns a month without records into 0.
    query(q,
          QStringLiteral("select coalesce(sum(ts), 0) from cqb where zgbh = ? and lx = ? and (pc is null or pc = '') "
                         "and cast(substr(rq, 1, 4) as integer) = ? and cast(substr(rq, 6, 2) as integer) = ?"),
          {bh, type, ym.left(4).toInt(), ym.mid(4, 2).toInt()});
    return q.value(0).toDouble();
}

} // namespace

double CalcWorkAgeWage(const QString &bh)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    query(q, QStringLiteral("select csz from glgzjsbf where id = 1"), {});
    if (q.recordCount() != 1)
        return WorkAgeMarker;
    // Read now, because the next query reuses q.
    const qint64 stepMonths = q.value(0).toLongLong();
    query(q, QStringLiteral("select csz from glgzjsbf where id = 2"), {});
    if (q.recordCount() != 1)
        return WorkAgeMarker;
    const double perStep = q.value(0).toDouble();
    // Tested only after both rows are known to exist, so a missing second row gives the marker
    // even when the step is 0. It guards the integer division below.
    if (stepMonths == 0)
        throw DbError(ZeroStepText);
    TZg z;
    z.bh = bh;
    z.GetZgxx();
    // Months not yet worked earn nothing: a hire date in the future gives no step.
    if (z.gzsj > QDateTime::currentDateTime())
        return 0;
    // Integer division drops the unfinished step: 30 months with a step of 12 are 2 steps, and at
    // 50 yuan each give 100.
    const qint64 steps = z.CalWorkAge() / stepMonths;
    return double(steps) * perStep;
}

// Starts from pay per day times days, takes off a fixed amount per leave day, and returns 0 as
// soon as one monthly limit is reached.
double CalcAttendanceWage(const QString &bh, const QString &ym)
{
    const double fullDays = attendanceParameter(FullDays);
    double days = fullDays;
    {
        // A recent hire is paid for the days since his hire only.
        SqlStatement q(TDataModule1::ADOConnection1);
        query(q, QStringLiteral("select gzsj from zgqk where bh = ?"), {bh});
        const QDateTime hired = q.recordCount() == 1 ? SqlDate::toDateTime(q.value(0).toString()) : QDateTime();
        // Without a single employee row or a readable hire date, the full number of days stands.
        if (hired.isValid()) {
            // 86400000 milliseconds are one day, and a day begun does not count: 2.9 days since
            // the hire give 2.
            const double since = std::floor(double(hired.msecsTo(QDateTime::currentDateTime())) / 86400000.0);
            if (since < fullDays)
                days = std::max(since, 0.0); // a hire date in the future: no day yet
        }
    }
    const double perDay = attendanceParameter(PayPerDay);
    // A missing limit row reads as 0, which even a month without leave reaches, so the wage is
    // then 0.
    const double leaveLimit = attendanceParameter(LeaveLimit);
    const double leave = monthSum(bh, QStringLiteral("请假"), ym);
    if (leave >= leaveLimit)
        return 0;
    double result = perDay * days;
    // With 22 days at 10 yuan, a leave limit of 3 and a deduction of 15, two leave days give 220 -
    // 30 = 190; a third would already have returned 0 above.
    result -= leave * attendanceParameter(LeaveDeduction);
    // The limits are inclusive, and absences, late arrivals and early departures are each counted
    // against their own; they are not added up.
    if (monthSum(bh, QStringLiteral("旷工"), ym) >= attendanceParameter(AbsenceLimit))
        return 0;
    if (monthSum(bh, QStringLiteral("迟到"), ym) >= attendanceParameter(LateLimit))
        return 0;
    if (monthSum(bh, QStringLiteral("早退"), ym) >= attendanceParameter(EarlyLimit))
        return 0;
    return result;
}

double shownItemValue(const QString &bh, const QString &itemCode, double amount)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    query(q, QStringLiteral("select autocal, jsffdm, kk from gzdmb where dm = ?"), {itemCode});
    // An item code without its row in gzdmb is treated as neither computed nor a deduction, so its
    // amount is shown unchanged.
    const bool one = q.recordCount() == 1;
    const bool computed = one && q.value(0).toBool();
    const QString method = one ? q.value(1).toString() : QString();
    const bool deduction = one && q.value(2).toBool();
    double v = deduction ? -amount : amount;
    if (computed && method == WorkAgeMethod) {
        double w = WorkAgeMarker;
        try {
            w = CalcWorkAgeWage(bh);
        } catch (const DbError &) {
            // A step length of 0: the stored amount stands, as with missing parameters.
        }
        if (w != WorkAgeMarker)
            v = w;
    }
    // Placed last, so that it overrides both the stored amount and a computed one.
    if (itemCode == QLatin1String("KQ"))
        v = 0;
    return v;
}

} // namespace WageCalc

// Adds up the employee's fixed items in yuan. The join leaves out an item whose code has no row in
// gzdmb. A DbError from the work-age computation, such as a step of 0, is passed on instead of
// giving an incomplete total.
double TZg::CalSalary() const
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select a.gzxmdm, a.je, b.kk, b.autocal, b.jsffdm from gdgz a, gzdmb b "
                            "where a.gzxmdm = b.dm and a.zgbh = ?"),
             {bh});
    q.open();
    double total = 0;
    for (const QVariantList &row : q.rows()) {
        double v = Money::fromDb(row.value(1)).toYuan();
        if (row.value(3).toBool()) {
            // The stored amount of a computed item is ignored. Items with a method other than the
            // work-age one, the attendance wage among them, therefore add 0 here.
            v = 0;
            if (row.value(4).toString() == WageCalc::WorkAgeMethod) {
                v = WageCalc::CalcWorkAgeWage(bh);
                // The marker is no amount: the total cannot be given without the parameters.
                if (v == WageCalc::WorkAgeMarker)
                    throw DbError(WageCalc::MissingParametersText);
            }
        }
        // The sign is applied after the value is settled, so stored amounts of deductions are
        // positive: 3000 and a deduction of 200 total 2800.
        if (row.value(2).toBool())
            v = -v;
        total += v;
    }
    return total;
}
