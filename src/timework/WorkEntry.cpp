/*
 * Checks what was typed for time work, deductions and overtime, stores it through TZg, and builds
 * the conditions that pick records for the lists. A save stops at the first rule that fails and
 * returns a Result, whose message and field the calling screen shows and focuses. A single save is
 * one TZg call, while the batch puts its calls into one Transaction on the shared ADOConnection1.
 * deleteRecord works on the table directly and lets the database decide whether the record is
 * still unpaid.
 */
#include "WorkEntry.h"

#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Transaction.h"
#include "datastore/Uglobal.h"
#include "payroll/TZg.h"


namespace WorkEntry {

namespace {
// Text that does not parse, empty text included, gives false, and the callers then refuse before
// they use *out.
bool number(const QString &text, double *out)
{
    bool ok = false;
    *out = text.trimmed().toDouble(&ok);
    return ok;
}
Result refuse(const QString &message, Field focus) { return {false, message, focus}; }

// The pay-out settles working employees only: one who has left is refused.
bool employeeHasLeft(int serial)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select zt from zgqk where xh = ?"), {serial});
    return q.open() && !q.eof() && q.value(0).toString() == QStringLiteral("离职");
}

// Exactly one match counts, so a code that is unknown or listed twice is refused, and so is every
// code when the query fails.
bool workshopExists(const QString &code)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select count(*) from chejian where dm = ?"), {code});
    return q.open() && !q.eof() && q.value(0).toInt() == 1;
}
} // namespace

// Empty fields are refused first, then a missing employee, and unreadable numbers last: with hours
// "abc", wage "12" and no employee chosen, the message asks for the employee.
Result saveTimeWork(int employeeSerial, const QString &workshop, const QDateTime &workDate, const QString &hours,
                    const QString &wage, const QString &remark, const QString &operatorName)
{
    if (hours.trimmed().isEmpty())
        return refuse(QStringLiteral("请录入工作时间!"), Field::Hours);
    if (wage.trimmed().isEmpty())
        return refuse(QStringLiteral("请录入每小时工资!"), Field::Wage);
    if (employeeSerial <= 0)
        return refuse(QStringLiteral("请选择职工!"), Field::Employee);
    if (employeeHasLeft(employeeSerial))
        return refuse(leftEmployeeText(), Field::Employee);
    double h = 0, w = 0;
    if (!number(hours, &h))
        return refuse(QStringLiteral("工作时间不是有效的数字!"), Field::Hours);
    if (!number(wage, &w))
        return refuse(QStringLiteral("每小时工资不是有效的数字!"), Field::Wage);
    TZg z;
    z.xh = employeeSerial;
    if (!z.ist_a_jsgz(workshop, operatorName, remark, workDate, h, w))
        return refuse(QStringLiteral("保存失败!"), Field::None);
    return {true, QString(), Field::Employee};
}

Result saveDeduction(int employeeSerial, const QString &workshop, const QDate &date, const QString &amount,
                     const QString &remark, const QString &operatorName)
{
    if (amount.trimmed().isEmpty())
        return refuse(QStringLiteral("请录入金额!"), Field::Amount);
    if (employeeSerial <= 0)
        return refuse(QStringLiteral("请选择职工!"), Field::Employee);
    if (employeeHasLeft(employeeSerial))
        return refuse(leftEmployeeText(), Field::Employee);
    // A deduction belongs to a workshop that exists, as in the batch entry.
    if (!workshopExists(workshop))
        return refuse(QStringLiteral("请选择正确的车间!"), Field::Workshop);
    double je = 0;
    if (!number(amount, &je))
        return refuse(QStringLiteral("金额不是有效的数字!"), Field::Amount);
    TZg z;
    z.xh = employeeSerial;
    // ist_a_kkjb takes a date with a time, so the chosen day is passed as its midnight.
    if (!z.ist_a_kkjb(workshop, remark, operatorName, QDateTime(date, QTime(0, 0)), je))
        return refuse(QStringLiteral("保存失败!"), Field::None);
    return {true, QString(), Field::Employee};
}

// The amount is checked before the transaction opens, so a typing error touches no data. If the
// third of three employees has no workshop, the first two are already written and announced; the
// rollback removes them and savedNumbers is emptied.
Result saveDeductionBatch(const QList<Selected> &employees, const QDate &date, const QString &amount,
                          const QString &remark, const QString &operatorName, QStringList *savedNumbers,
                          const std::function<void(const QString &)> &onSaved)
{
    if (amount.trimmed().isEmpty())
        return refuse(QStringLiteral("请录入金额!"), Field::Amount);
    double je = 0;
    if (!number(amount, &je))
        return refuse(QStringLiteral("金额不是有效的数字!"), Field::Amount);
    Transaction tx(TDataModule1::ADOConnection1);
    if (!tx.begun())
        return refuse(QStringLiteral("批量加班扣款操作失败，请检查是否存在职工无车间信息!"), Field::None);
    for (const Selected &s : employees) {
        TZg z;
        z.bh = s.bh;
        // A record needs an employee and a workshop.
        const bool ok = z.GetZgxx() && z.xh > 0 && !s.cjdm.isEmpty()
            && z.ist_a_kkjb(s.cjdm, remark, operatorName, QDateTime(date, QTime(0, 0)), je);
        if (!ok) {
            tx.rollback();
            if (savedNumbers)
                savedNumbers->clear();
            return refuse(QStringLiteral("批量加班扣款操作失败，请检查是否存在职工无车间信息!"), Field::None);
        }
        // Both reports come before the commit and are provisional: a later employee or the commit
        // itself can still fail.
        if (savedNumbers)
            *savedNumbers << s.bh;
        if (onSaved)
            onSaved(s.bh);
    }
    if (!tx.commit()) {
        if (savedNumbers)
            savedNumbers->clear();
        return refuse(QStringLiteral("批量加班扣款操作失败，请检查是否存在职工无车间信息!"), Field::None);
    }
    return {true, QStringLiteral("批量加班扣款操作成功!"), Field::None};
}

ListQuery timeWorkCondition(const QString &operatorName, bool todayOnly)
{
    // Today is taken from the database's clock. That test adds no placeholder, so the one bound
    // operator name fits both forms.
    QString condition = QStringLiteral("有效标志 = true and 操作人 = ?");
    if (todayOnly)
        condition += QStringLiteral(" and year(lrrq) = year(now()) and month(lrrq) = month(now()) and day(lrrq) = day(now())");
    return {condition, {operatorName}};
}

ListQuery attendanceCondition(bool current)
{
    return {current ? QStringLiteral("(pc is null or pc = '')") : QStringLiteral("(pc is not null and pc <> '')"), {}};
}

ListQuery deductionCondition(const QString &operatorName)
{
    return {QStringLiteral("有效标志 = true and 操作人 = ?"), {operatorName}};
}

DbResult deleteRecord(const QString &table, int numberOfRecord)
{
    // The table name goes into the SQL text, where a bound value cannot stand, so just these three
    // names are let through.
    static const QStringList allowed = {QStringLiteral("jsgzl"), QStringLiteral("kkjb"), QStringLiteral("jjgzl")};
    if (!allowed.contains(table))
        return DbFailure::other(QStringLiteral("数据库操作失败!"));
    // Only an unpaid record goes; one paid since the list was read stays.
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("delete from %1 where xh = ? and yxbz = true").arg(table), {numberOfRecord});
    const DbResult deleted = q.exec();
    if (deleted && q.rowsAffected() == 1)
        return {};
    if (!deleted && deleted.kind() != DbFailure::Kind::PaidRecord)
        return deleted;
    // Reached when the delete ran without removing exactly one row, or when the database itself
    // refused the record as paid; both give the caller the same kind.
    DbFailure paid;
    paid.kind = DbFailure::Kind::PaidRecord;
    return paid;
}

} // namespace WorkEntry
