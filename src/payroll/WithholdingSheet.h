#pragma once

#include "datastore/DbError.h"
#include "payroll/IncomeTax.h"

#include <QList>
#include <QString>

// The monthly withholding sheet of individual income tax (the figures a
// factory files each month): per employee of the month's wage table, the
// cumulative figures of the tax year up to that month.
namespace WithholdingSheet {

struct Row
{
    QString number;     // 职工编号
    QString name;       // 姓名
    QString identity;   // 身份证号
    bool takesPart = false; // his contributions are withheld (zgjs.cb)
    qint64 base = 0;        // his contribution base in fen, as stored (before the limits)
    IncomeTax::Line line;
};

// The sheet of year-month ym (an empty list when ym has no wage table).
// A month's income is its wage table's total, and, when that table does not
// hold the piece-class wages, the month's pay-outs (sfgzb), not counting
// the pre-tax deduction items; the special deduction is the employee's
// contributions (his base with the account set's rates, when he takes part)
// and the amounts of those items; the additional deduction the month's special
// additional deductions. The months count from January, or from the hire
// month of a worker hired in the year.
DbValue<QList<Row>> of(const QString &ym);

// The items the monthly table withholds with (deductions, negative amounts):
// the four contributions and the income tax.
inline const QStringList WithheldItems{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03"),
                                       QStringLiteral("S04"), QStringLiteral("S05")};
// Their titles in a table, in the same order.
inline const QStringList WithheldTitles{QStringLiteral("养老保险"), QStringLiteral("医疗保险"), QStringLiteral("失业保险"),
                                        QStringLiteral("住房公积金"), QStringLiteral("个人所得税")};
// The fixed deduction items withheld before tax (专项扣除, gzdmb.zxkc): in
// the tax they are the special deduction's, not the income's.
DbValue<QStringList> pretaxItems();
// The codes as a list of SQL literals ('S01', ..., 'S05'), for "not in (...)".
QString withheldItemsSql();
// Whether the account set's monthly tables withhold (gssz.kcbz).
DbValue<bool> withholds();
// The account set's personal rates and base limits (the defaults when none
// are set), in fen.
DbValue<IncomeTax::Rates> accountRates();
// Stores the account set's withholding switch, rates and base limits (fen)
// in place of the ones before, in one transaction; rates outside the rules
// (IncomeTax::ratesRefusal) are refused and nothing is written.
DbResult saveSettings(bool withhold, const IncomeTax::Rates &rates);

// The sheet's column titles, in order.
QStringList titles();
// A row's cells as text (amounts in yuan with two decimals, the rate as "10%").
QStringList cells(const Row &row);

} // namespace WithholdingSheet
