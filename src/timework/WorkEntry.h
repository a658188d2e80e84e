#pragma once

#include <functional>

#include "datastore/DbError.h"
#include "datastore/ListQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Recording time work and deductions or overtime, without the windows.
namespace WorkEntry {

enum class Field { None, Employee, Hours, Wage, Amount, Workshop };

// The refusal for an employee who has left: his records could never be paid.
inline QString leftEmployeeText() { return QStringLiteral("该职工已经离职，不能录入!"); }

struct Result
{
    bool saved = false;
    QString message;
    Field focus = Field::None;
};

// One time-work record: hours at a wage (yuan per hour).
Result saveTimeWork(int employeeSerial, const QString &workshop, const QDateTime &workDate, const QString &hours,
                    const QString &wage, const QString &remark, const QString &operatorName);
// One deduction (negative) or overtime (positive) amount in yuan, on a date.
Result saveDeduction(int employeeSerial, const QString &workshop, const QDate &date, const QString &amount,
                     const QString &remark, const QString &operatorName);
// The same amount for every listed employee number, with the workshop of the
// selection row, all or nothing in one transaction.
struct Selected
{
    QString bh;
    QString cjdm;
};
// onSaved is told each employee's number as his entry is written (for the screen's status).
Result saveDeductionBatch(const QList<Selected> &employees, const QDate &date, const QString &amount,
                          const QString &remark, const QString &operatorName, QStringList *savedNumbers = nullptr,
                          const std::function<void(const QString &)> &onSaved = {});

// The condition of the deduction correction list over v_kkjb: the operator's unpaid records.
ListQuery deductionCondition(const QString &operatorName);
// The condition of the time-work correction list over v_jsgzl: all or today's.
ListQuery timeWorkCondition(const QString &operatorName, bool todayOnly);
// Attendance exceptions (cqb): the current ones (no wage month yet) or the history.
ListQuery attendanceCondition(bool current);
// Deletes one unpaid record by its number. A record that is paid (or gone)
// since the list was read gives Kind::PaidRecord and stays. Shows nothing.
DbResult deleteRecord(const QString &table, int number);
// The screens' text for a record found paid on delete.
inline QString paidDeleteText() { return QStringLiteral("该记录已经参与工资计算，不能删除了！"); }

} // namespace WorkEntry
