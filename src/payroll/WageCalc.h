#pragma once

#include "datastore/DbError.h"

#include <QHash>
#include <QString>

// The computed wage items: the work-age wage (item GL), which grows in steps
// with the months an employee has been employed, and the attendance wage
// (item KQ), a full-attendance pay per day that shrinks with leave days and
// is withheld when leave, absences, late arrivals or early departures reach
// their monthly limits. Amounts are yuan; neither computation rounds.
namespace WageCalc {

// Returned by CalcWorkAgeWage when a parameter row of the work-age wage is missing.
inline constexpr double WorkAgeMarker = -12345678;
// The method name of the work-age wage (gzdmb.jsffdm).
inline const QString WorkAgeMethod = QStringLiteral("工龄工资计算办法");

// The descriptions that name the attendance parameters (kqgzjsbf.csmc).
inline const QString FullDays = QStringLiteral("每月满勤天数");
inline const QString PayPerDay = QStringLiteral("全勤每天工资(元)");
inline const QString LeaveLimit = QStringLiteral("请假每月累计超过规定天数（含），扣发全勤工资，这个天数是：");
inline const QString LeaveDeduction = QStringLiteral("请假每月累计在规定天数内，每天扣发工资金额(元)");
inline const QString AbsenceLimit = QStringLiteral("每月旷工达到一定次数，则扣发全勤工资，这个次数是：");
inline const QString LateLimit = QStringLiteral("每月迟到达到一定次数，则扣发全勤工资，这个次数是：");
inline const QString EarlyLimit = QStringLiteral("每月早退达到一定次数，则扣发全勤工资，这个次数是：");

// The message of missing work-age parameter rows (the wage cannot be computed).
inline const QString MissingParametersText =
    QStringLiteral("工龄工资计算办法的参数不全(每档月数、每档金额)，无法计算工龄工资，请在“工资计算方法定义”中设置!");
// The message of a work-age step length of 0 (the wage cannot be computed).
inline const QString ZeroStepText = QStringLiteral("工龄工资计算办法中\"每档月数\"为0，无法计算工龄工资，请在“工资计算方法定义”中修改!");

// The work-age wage of employee bh: whole steps of p1 months of work age,
// p2 yuan each; WorkAgeMarker when either parameter row is missing. A
// failure when a statement fails or p1 is 0.
DbValue<double> CalcWorkAgeWage(const QString &bh);

// The attendance wage of employee bh in year-month ym ("yyyymm"), counting the
// attendance records of that month not yet used by a wage month.
DbValue<double> CalcAttendanceWage(const QString &bh, const QString &ym);

// The same two wages for every holder of GL and of KQ at once, by employee
// number, with the holders read in one pass, the parameters once and the
// month's attendance records summed in one pass: the monthly table's way for
// many employees. MissingParametersText (and nothing filled) when a work-age
// parameter row is missing while someone holds GL; fails as the single ones do.
DbResult computedWages(const QString &ym, QHash<QString, double> *workAge, QHash<QString, double> *attendance);

// The value the fixed-wage list shows for one of an employee's items: the
// amount (negative for a deduction item), the work-age wage for an item of the
// work-age method (unless its parameters are missing), 0 for KQ.
DbValue<double> shownItemValue(const QString &bh, const QString &itemCode, double amount);

} // namespace WageCalc
