#pragma once

#include "datastore/DbError.h"
#include "datastore/ListQuery.h"

#include <QList>
#include <QString>

// The fixed wages of the employees (gdgz): for every wage item an employee
// holds, one amount, stored without sign. The batch adjustment sets, adds,
// subtracts, multiplies or divides one item's amount for the selected
// employees in one transaction.
namespace FixedWages {

// The condition of the fixed-wage screen's employee list (v_zgqk): the working employees.
ListQuery workingCondition();

enum class Op { None, Set, Add, Subtract, Multiply, Divide };
// "=", "+", "-", "*", "/"; anything else is Op::None.
Op opFromText(const QString &text);

enum class ItemKind { Missing, Plain, Computed };
// Whether the item exists as a fixed wage item (J00-J02 do not) and whether
// the program computes it.
DbValue<ItemKind> itemKind(const QString &code);
// The item's name ("" when there is none).
DbValue<QString> itemName(const QString &code);

// The refusal of an adjustment before its question, or "" when it may be asked.
QString refusal(Op op, double amount);
// The question before an adjustment of the item named itemName.
QString question(const QString &itemName, Op op, double amount);

// Only a deduction item can be withheld before tax (专项扣除).
inline const QString PretaxNeedsDeductionText = QStringLiteral("只有扣款项目才能设为专项扣除(税前扣除)项目!");
inline const QString ComputedItemText =
    QStringLiteral("这个工资项目为系统自动计算项目，本次操作仅对没有这个工资项目的职工增加此项目，其金额将由系统自动计算！");
inline const QString MissingItemText = QStringLiteral("不存在这个工资项目!");
inline const QString NoAmountText = QStringLiteral("请输入调整的金额(元)!只有系统自动计算的工资项目可以不录入金额。");
inline const QString DoneText = QStringLiteral("批量调整固定工资完成!");
inline const QString FailedText = QStringLiteral("批量调整固定工资失败!");

// A fixed wage whose item is not in the catalogue (or is one of the pay-out
// sums J00-J02): a row an older account file, or a tool outside the program,
// left behind. It would pay an amount no column of the monthly table shows.
struct Orphan
{
    QString employee;
    QString item;
};
// The working employees' fixed wages of unknown items, by employee.
DbValue<QList<Orphan>> orphans();
// The message that lists them ("" when there are none).
QString orphansText(const QList<Orphan> &rows);
// How many employees hold the item (any status).
DbValue<int> holders(const QString &itemCode);
// The refusal of deleting an item that n employees hold.
QString heldItemText(const QString &itemCode, int n);
// The message for a refused delete of item itemCode: how many hold it, when
// that is why the store refused it; "" otherwise (the failure's own message).
QString deleteRefusalText(const DbFailure &failure, const QString &itemCode);

// Gives every employee (by number, in the given order) the item if he lacks it
// (amount 0) and adjusts its amount by op and amount (yuan); a computed item
// only gets 0. Then every negative amount of the table becomes 0. All in one
// transaction: a failing statement undoes the whole run.
DbResult adjust(const QStringList &employeeNumbers, const QString &itemCode, Op op, double amount);

} // namespace FixedWages
