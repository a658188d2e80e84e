#pragma once

#include <QList>
#include <QString>

// The individual income tax withheld from wages by the cumulative method
// (累计预扣法), and the worker's own social-insurance and housing-fund
// contributions. Every amount is a whole number of fen (0.01 yuan); rates
// are in hundredths of a percent (8 % = 800), so the arithmetic is exact and
// each result is rounded to the fen once, half away from zero.
namespace IncomeTax {

// The basic deduction of one month: 5,000 yuan.
constexpr qint64 MonthlyBasicDeduction = 500000;

// One bracket of the withholding table for wages: cumulative taxable income
// up to upTo (inclusive; the last bracket has no bound, upTo < 0), its rate
// in hundredths of a percent and its quick deduction.
struct Bracket
{
    qint64 upTo;
    int rate;
    qint64 quickDeduction;
};
// 3 % to 45 % on 36,000 / 144,000 / 300,000 / 420,000 / 660,000 / 960,000 yuan.
const QList<Bracket> &withholdingTable();
// The bracket a cumulative taxable income falls in (the first for zero or less).
Bracket bracketOf(qint64 cumulativeTaxable);

// amount × rate / 10,000 rounded to the fen, half away from zero.
qint64 percentOf(qint64 amount, int rate);

// What one month brings to the year's figures.
struct Month
{
    qint64 income = 0;                // this employer's taxable wage income of the month
    qint64 specialDeduction = 0;      // 专项扣除: the worker's contributions
    qint64 additionalDeduction = 0;   // 专项附加扣除: the seven categories together
};

// A month's line of the withholding sheet.
struct Line
{
    int month = 0;                            // 1 to 12
    qint64 income = 0;                        // 本期收入
    qint64 cumulativeIncome = 0;              // 累计收入
    qint64 cumulativeBasic = 0;               // 累计减除费用
    qint64 cumulativeSpecial = 0;             // 累计专项扣除
    qint64 cumulativeAdditional = 0;          // 累计专项附加扣除
    qint64 cumulativeTaxable = 0;             // 累计应纳税所得额 (negative figures are carried)
    int rate = 0;                             // 预扣率, hundredths of a percent
    qint64 quickDeduction = 0;                // 速算扣除数
    qint64 cumulativeTax = 0;                 // 累计应纳税额
    qint64 withheldBefore = 0;                // 累计已预扣税额 (the months before)
    qint64 tax = 0;                           // 本期应预扣税额, never below zero
};

// The withholding of a tax year month by month. months[i] is the month
// firstMonth + i (firstMonth: January, or the hire month when the worker was
// hired in the year); the basic deduction counts the months from firstMonth.
// Refused (empty) for a first month outside 1..12 or more months than the
// year has left.
QList<Line> withholding(int firstMonth, const QList<Month> &months);

// The worker's personal contributions of a month.
struct Rates
{
    int pension = 800;        // 养老保险 8 %
    int medical = 200;        // 医疗保险 2 %
    int unemployment = 50;    // 失业保险 0.5 %
    int housingFund = 500;    // 住房公积金 5 % (5 % to 12 %)
    qint64 baseLower = 0;     // the city's limits of the contribution base (0: none)
    qint64 baseUpper = 0;
};
struct Contributions
{
    qint64 base = 0;          // the base as contributed on (clamped to the limits)
    qint64 pension = 0;
    qint64 medical = 0;
    qint64 unemployment = 0;
    qint64 housingFund = 0;
    qint64 total() const { return pension + medical + unemployment + housingFund; }
};
// Why rates cannot be used (a housing-fund rate outside 5 % to 12 %, a
// negative rate or limit, an upper limit below the lower); empty when they can.
QString ratesRefusal(const Rates &rates);
Contributions contributions(qint64 declaredBase, const Rates &rates);

} // namespace IncomeTax
