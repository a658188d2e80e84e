#pragma once

#include "datastore/DbError.h"
#include "datastore/ListQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

// The monthly wage table of a year-month: every working employee's fixed wage
// items with the computed items (work-age and attendance wage) recomputed
// first and, when asked for, the piece-class wages that the pay-outs of that
// year-month settled (J00 piece wage, J01 time wage, J02 deductions). One row
// per employee and item in ygzffb, the item names of that moment in nygzdmb.
namespace MonthlyTable {

inline const QString YearMonthError = QStringLiteral("年月错误!!");
inline const QString RemakeQuestion = QStringLiteral("本月工资表已经制作过了，重新制作吗?如果再次发放将清除先前的工资表！");
inline const QString NeedPayoutText = QStringLiteral(
    "您选择了包含对应年月计件工资，这需要您首先做对应年月的“计件类工资发放”，请先做对应的操作后再做这个操作!");
inline const QString NeedPayoutHint = QStringLiteral("如果您不想包含对应年月的计件工资，请不要选择包含对应年月计件工资！");
inline const QString DoneText = QStringLiteral("发放完毕!");
inline const QString FailedText = QStringLiteral("发放失败！");

// Whether a table of year-month ym exists.
DbValue<bool> exists(const QString &ym);
// Whether a pay-out of year-month ym exists (any of its batches).
DbValue<bool> payoutExists(const QString &ym);
// Whether the table of ym holds the piece-class wages (J00-J02).
DbValue<bool> holdsPiece(const QString &ym);
// The pay batches the table of ym took its piece-class wages from.
DbValue<QStringList> batches(const QString &ym);
// Discards the table of ym: its rows, its name snapshot, its batches and the
// attendance marks it set. One transaction of its own.
DbResult clear(const QString &ym);
// Makes the table of ym (which must not exist) in one transaction: the
// work-age and attendance wages of the fixed wages recomputed and the
// attendance records of the month marked, the fixed items of the working
// employees (deduction items negative), the name snapshot, and with
// withPiece the month's piece-class wages and the batches they came from.
// Every amount is kept in whole fen. Refused while a working employee holds a
// fixed wage of an unknown item. Nothing is left of a failed run.
DbResult make(const QString &ym, bool withPiece);
// Discards the table of ym and makes it again, in one transaction: after a
// failure the old table is exactly as it was.
DbResult remake(const QString &ym, bool withPiece);

// The table shown as a cross-tab: one row per employee, one column per item.
struct CrossTab
{
    // 职工编号, 姓名, one column per item (c1, c2, ...), 合计, 领取人; a table
    // that withholds shows 应发合计 (its wages' sum) before the withheld
    // items, and its 合计 is titled 实发合计.
    ListQuery query;
    QStringList titles;    // the column titles, in the query's order
    QStringList fields;    // the query's column names
    bool withPiece = false; // the J columns 计件工资, 计时工资, 扣款加班 are shown
    int grossColumn = -1;   // the column of 应发合计 (-1: the table withholds nothing)
    bool isEmpty() const { return query.sql.isEmpty(); }
};
// Empty when the year-month has no name snapshot (no table). A table that
// holds the piece-class wages always shows the J columns 计件工资, 计时工资,
// 扣款加班; showPiece shows them for any table. Every amount is in fen and 合计
// is the sum of the row's amounts.
DbValue<CrossTab> crossTab(const QString &ym, bool showPiece = false);

} // namespace MonthlyTable
