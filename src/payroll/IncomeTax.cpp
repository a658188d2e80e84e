/*
 * Works out cumulative income tax withholding and a worker's own contributions as pure integer
 * arithmetic on fen, with no database access or shared mutable state. The withholding loop carries
 * running totals from month to month, picks a bracket for the cumulative taxable figure, and
 * withholds only what exceeds the tax already taken. Contributions clamp the base first, then
 * apply each rate to it. Both paths round through percentOf.
 */
#include "IncomeTax.h"

namespace IncomeTax {

const QList<Bracket> &withholdingTable()
{
    static const QList<Bracket> table{
        {3600000, 300, 0},
        {14400000, 1000, 252000},
        {30000000, 2000, 1692000},
        {42000000, 2500, 3192000},
        {66000000, 3000, 5292000},
        {96000000, 3500, 8592000},
        {-1, 4500, 18192000},
    };
    return table;
}

Bracket bracketOf(qint64 cumulativeTaxable)
{
    // Rows must stay in ascending order, because the first match wins: 3600000 still gets rate
    // 300, 3600001 gets 1000.
    for (const Bracket &b : withholdingTable())
        if (b.upTo < 0 || cumulativeTaxable <= b.upTo)
            return b;
    return withholdingTable().last();
}

qint64 percentOf(qint64 amount, int rate)
{
    const qint64 scaled = amount * rate;   // ten-thousandths of a fen
    const qint64 whole = scaled / 10000;
    // The remainder takes the sign of the amount, hence the two mirrored tests: -15000 gives whole
    // -1, rest -5000, result -2.
    const qint64 rest = scaled % 10000;
    if (rest >= 5000)
        return whole + 1;
    if (rest <= -5000)
        return whole - 1;
    return whole;
}

QList<Line> withholding(int firstMonth, const QList<Month> &months)
{
    QList<Line> lines;
    // Starting in month 11 with three months gives 13 and is refused.
    if (firstMonth < 1 || firstMonth > 12 || firstMonth + months.size() - 1 > 12)
        return lines;
    Line sum;
    for (int i = 0; i < months.size(); ++i) {
        const Month &m = months[i];
        Line l;
        l.month = firstMonth + i;
        l.income = m.income;
        l.cumulativeIncome = sum.cumulativeIncome + m.income;
        l.cumulativeBasic = MonthlyBasicDeduction * (i + 1);
        l.cumulativeSpecial = sum.cumulativeSpecial + m.specialDeduction;
        l.cumulativeAdditional = sum.cumulativeAdditional + m.additionalDeduction;
        l.cumulativeTaxable = l.cumulativeIncome - l.cumulativeBasic - l.cumulativeSpecial - l.cumulativeAdditional;
        const Bracket b = bracketOf(l.cumulativeTaxable);
        l.rate = b.rate;
        l.quickDeduction = b.quickDeduction;
        // A negative cumulative figure owes nothing (and is carried on).
        l.cumulativeTax = l.cumulativeTaxable > 0 ? qMax<qint64>(0, percentOf(l.cumulativeTaxable, b.rate) - b.quickDeduction) : 0;
        l.withheldBefore = sum.withheldBefore + sum.tax;
        // When the cumulative tax drops below what was withheld, nothing is refunded here;
        // withheldBefore keeps the excess, which offsets later months.
        l.tax = qMax<qint64>(0, l.cumulativeTax - l.withheldBefore);
        lines << l;
        sum = l;
    }
    return lines;
}

QString ratesRefusal(const Rates &r)
{
    if (r.pension < 0 || r.medical < 0 || r.unemployment < 0 || r.baseLower < 0 || r.baseUpper < 0)
        return QStringLiteral("缴费比例和缴费基数的上下限不能小于0!");
    if (r.housingFund < 500 || r.housingFund > 1200)
        return QStringLiteral("住房公积金的缴存比例应在5%到12%之间!");
    // An upper limit of 0 means none, so it passes with any lower limit.
    if (r.baseUpper > 0 && r.baseUpper < r.baseLower)
        return QStringLiteral("缴费基数的上限不能低于下限!");
    return QString();
}

Contributions contributions(qint64 declaredBase, const Rates &r)
{
    Contributions c;
    // A negative base counts as 0, then rises to the lower limit if one is set.
    qint64 base = qMax<qint64>(0, declaredBase);
    if (r.baseLower > 0)
        base = qMax(base, r.baseLower);
    if (r.baseUpper > 0)
        base = qMin(base, r.baseUpper);
    c.base = base;
    c.pension = percentOf(base, r.pension);
    c.medical = percentOf(base, r.medical);
    c.unemployment = percentOf(base, r.unemployment);
    c.housingFund = percentOf(base, r.housingFund);
    return c;
}

} // namespace IncomeTax
