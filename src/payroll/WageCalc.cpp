#include "WageCalc.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Money.h"
#include "datastore/SqlDate.h"
#include "payroll/TZg.h"

#include <cmath>

namespace WageCalc {

namespace {

DbResult query(SqlStatement &q, const QString &sql, const QVariantList &params)
{
    q.setSql(sql, params);
    return q.open();
}

// The unused attendance records of one type in the year-month.
DbValue<double> monthSum(const QString &bh, const QString &type, const QString &ym)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q,
                 QStringLiteral("select coalesce(sum(ts), 0) from cqb where zgbh = ? and lx = ? and (pc is null or pc = '') "
                                "and cast(substr(rq, 1, 4) as integer) = ? and cast(substr(rq, 6, 2) as integer) = ?"),
                 {bh, type, ym.left(4).toInt(), ym.mid(4, 2).toInt()}));
    return q.value(0).toDouble();
}

// The work-age parameters: *found false when a row is missing; a step of 0 fails.
struct WorkAgeRule
{
    qint64 stepMonths = 0;
    double perStep = 0;
};
DbResult workAgeRule(WorkAgeRule *rule, bool *found)
{
    *found = false;
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q, QStringLiteral("select id, csz from glgzjsbf where id in (1, 2)"), {}));
    QList<QVariant> steps, amounts;
    for (const QVariantList &r : q.rows())
        (r.value(0).toInt() == 1 ? steps : amounts) << r.value(1);
    if (steps.size() != 1 || amounts.size() != 1)
        return {};
    rule->stepMonths = steps.first().toLongLong();
    rule->perStep = amounts.first().toDouble();
    if (rule->stepMonths == 0)
        return DbFailure::other(ZeroStepText);
    *found = true;
    return {};
}

double workAgeWage(const WorkAgeRule &rule, const QDateTime &hired, const QDateTime &now)
{
    // Months not yet worked earn nothing: a hire date in the future gives no step.
    if (hired > now)
        return 0;
    const qint64 steps = TZg::workAgeMonths(hired, now) / rule.stepMonths;
    return double(steps) * rule.perStep;
}

// The attendance parameters, read once.
struct AttendanceRule
{
    double fullDays, perDay, leaveLimit, leaveDeduction, absenceLimit, lateLimit, earlyLimit;
};
DbResult attendanceRule(AttendanceRule *rule)
{
    // All parameter rows in one reading; a parameter whose row is missing (or not single) is 0.
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q, QStringLiteral("select csmc, csz from kqgzjsbf"), {}));
    QHash<QString, QList<double>> rows;
    for (const QVariantList &r : q.rows())
        rows[r.value(0).toString()] << r.value(1).toDouble();
    const std::pair<const QString *, double *> parameters[] = {
        {&FullDays, &rule->fullDays},         {&PayPerDay, &rule->perDay},         {&LeaveLimit, &rule->leaveLimit},
        {&LeaveDeduction, &rule->leaveDeduction}, {&AbsenceLimit, &rule->absenceLimit}, {&LateLimit, &rule->lateLimit},
        {&EarlyLimit, &rule->earlyLimit}};
    for (const auto &[description, value] : parameters) {
        const QList<double> found = rows.value(*description);
        *value = found.size() == 1 ? found.first() : 0.0;
    }
    return {};
}

// One employee's month: the days of leave, absence, late arrival, early departure.
struct AttendanceMonth
{
    double leave = 0, absent = 0, late = 0, early = 0;
};

double attendanceWage(const AttendanceRule &r, const QDateTime &hired, const QDateTime &now, const AttendanceMonth &m)
{
    double days = r.fullDays;
    // A recent hire is paid for the days since his hire only.
    if (hired.isValid()) {
        const double since = std::floor(double(hired.msecsTo(now)) / 86400000.0);
        if (since < r.fullDays)
            days = std::max(since, 0.0); // a hire date in the future: no day yet
    }
    if (m.leave >= r.leaveLimit)
        return 0;
    double result = r.perDay * days;
    result -= m.leave * r.leaveDeduction;
    if (m.absent >= r.absenceLimit || m.late >= r.lateLimit || m.early >= r.earlyLimit)
        return 0;
    return result;
}

} // namespace

DbValue<double> CalcWorkAgeWage(const QString &bh)
{
    WorkAgeRule rule;
    bool found = false;
    DB_TRY(workAgeRule(&rule, &found));
    if (!found)
        return WorkAgeMarker;
    TZg z;
    z.bh = bh;
    DB_TRY(z.GetZgxx());
    return workAgeWage(rule, z.gzsj, QDateTime::currentDateTime());
}

DbValue<double> CalcAttendanceWage(const QString &bh, const QString &ym)
{
    AttendanceRule rule{};
    DB_TRY(attendanceRule(&rule));
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q, QStringLiteral("select gzsj from zgqk where bh = ?"), {bh}));
    const QDateTime hired = q.recordCount() == 1 ? SqlDate::toDateTime(q.value(0).toString()) : QDateTime();
    AttendanceMonth m;
    for (const auto &[type, days] : {std::pair{QStringLiteral("请假"), &m.leave}, std::pair{QStringLiteral("旷工"), &m.absent},
                                     std::pair{QStringLiteral("迟到"), &m.late}, std::pair{QStringLiteral("早退"), &m.early}}) {
        const DbValue<double> sum = monthSum(bh, type, ym);
        DB_TRY(sum);
        *days = sum.value();
    }
    return attendanceWage(rule, hired, QDateTime::currentDateTime(), m);
}

namespace {
// Hire dates as local times, each distinct text converted once (many
// employees share a hire date; a local conversion is the costly part).
class HireTimes
{
public:
    QDateTime of(const QVariant &stored)
    {
        if (stored.isNull())
            return QDateTime();
        const QString text = stored.toString();
        auto it = m_times.constFind(text);
        if (it == m_times.constEnd())
            it = m_times.insert(text, SqlDate::toDateTime(text));
        return *it;
    }

private:
    QHash<QString, QDateTime> m_times;
};
} // namespace

DbResult computedWages(const QString &ym, QHash<QString, double> *workAge, QHash<QString, double> *attendance)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q, QStringLiteral("select g.gzxmdm, g.zgbh, z.gzsj from gdgz g left join zgqk z on z.bh = g.zgbh where g.gzxmdm in ('GL', 'KQ')"), {}));
    QList<QVariantList> gl, kq;
    for (const QVariantList &r : q.rows())
        (r.value(0).toString() == QLatin1String("GL") ? gl : kq) << r;
    const QDateTime now = QDateTime::currentDateTime();
    HireTimes hires;
    if (!gl.isEmpty()) {
        WorkAgeRule rule;
        bool found = false;
        DB_TRY(workAgeRule(&rule, &found));
        if (!found)
            return DbFailure::other(MissingParametersText);
        for (const QVariantList &r : gl)
            workAge->insert(r.value(1).toString(), workAgeWage(rule, hires.of(r.value(2)), now));
    }
    if (kq.isEmpty())
        return {};
    AttendanceRule rule{};
    DB_TRY(attendanceRule(&rule));
    // The month's unused records of every employee, by type, in one pass.
    QHash<QString, AttendanceMonth> months;
    DB_TRY(query(q,
                 QStringLiteral("select zgbh, lx, coalesce(sum(ts), 0) from cqb where (pc is null or pc = '') "
                                "and cast(substr(rq, 1, 4) as integer) = ? and cast(substr(rq, 6, 2) as integer) = ? group by zgbh, lx"),
                 {ym.left(4).toInt(), ym.mid(4, 2).toInt()}));
    for (const QVariantList &r : q.rows()) {
        AttendanceMonth &m = months[r.value(0).toString()];
        const QString type = r.value(1).toString();
        const double n = r.value(2).toDouble();
        if (type == QStringLiteral("请假"))
            m.leave = n;
        else if (type == QStringLiteral("旷工"))
            m.absent = n;
        else if (type == QStringLiteral("迟到"))
            m.late = n;
        else if (type == QStringLiteral("早退"))
            m.early = n;
    }
    // A holder missing from the employee file counts as the single computation does: no hire date.
    for (const QVariantList &r : kq)
        attendance->insert(r.value(1).toString(), attendanceWage(rule, hires.of(r.value(2)), now, months.value(r.value(1).toString())));
    return {};
}

DbValue<double> shownItemValue(const QString &bh, const QString &itemCode, double amount)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    DB_TRY(query(q, QStringLiteral("select autocal, jsffdm, kk from gzdmb where dm = ?"), {itemCode}));
    const bool one = q.recordCount() == 1;
    const bool computed = one && q.value(0).toBool();
    const QString method = one ? q.value(1).toString() : QString();
    const bool deduction = one && q.value(2).toBool();
    double v = deduction ? -amount : amount;
    if (computed && method == WorkAgeMethod) {
        // A step length of 0 (a failure): the stored amount stands, as with missing parameters.
        const DbValue<double> w = CalcWorkAgeWage(bh);
        if (w && w.value() != WorkAgeMarker)
            v = w.value();
    }
    if (itemCode == QLatin1String("KQ"))
        v = 0;
    return v;
}

} // namespace WageCalc
