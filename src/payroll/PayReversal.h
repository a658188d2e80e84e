#pragma once

#include "datastore/DbError.h"

#include "datastore/ListQuery.h"
#include "datastore/Money.h"

#include <QString>

// The reversal of a pay batch paid by mistake: the batch's records become
// unpaid again, its pay-out rows go, and ffcxjl keeps who reversed what and
// why. One transaction; refused while a monthly table of the batch's
// year-month holds the piece-class wages (that table was made from it).
namespace PayReversal {

inline const QString NoReasonText = QStringLiteral("请输入撤销原因!");
inline const QString NoBatchText = QStringLiteral("没有这个发放批次!");
inline const QString ArchivedText = QStringLiteral("该批次的部分记录已经转存为历史数据，不能撤销!");
inline const QString DoneText = QStringLiteral("撤销完毕!");
QString inMonthlyText(const QString &ym);

struct Batch
{
    QString label;
    QString yearMonth;
    int employees = 0;   // pay-out rows
    int records = 0;     // piece, time and deduction records stamped with the label
    Money piece;         // the batch's sums of 计件工资, 计时工资, 扣款加班
    Money time;
    Money deductions;
    Money total() const { return piece + time + deductions; }
};

// What a batch holds, as the reversal would undo it; a failure with the message
// when there is no such batch or it cannot be read.
DbResult inspect(const QString &label, Batch *batch);

struct Outcome
{
    bool done = false;
    QString message;   // DoneText, or why nothing changed
    Batch batch;       // what was reversed
};
// The reversals made, newest first: pc, ny, czr, cxsj, rs, je (the batch's total), yy.
ListQuery reversals();

// Reverses the batch, for the operator given (his name goes into the audit).
Outcome reverse(const QString &label, const QString &reason, const QString &operatorName);

} // namespace PayReversal
