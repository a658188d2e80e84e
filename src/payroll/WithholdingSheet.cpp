/*
 * Works out employees' cumulative income tax figures up to a year-month and keeps the account
 * set's tax settings in gssz. of() gathers the income of the months since January, the people of
 * the month's wage table and their additional deductions, hands one person's months to
 * IncomeTax::withholding and keeps the last line it returns. Amounts travel as whole fen: database
 * values enter through fen() and are shown through yuanText(). cells() lays a row out in the
 * columns that titles() names, so the two must change together.
 */
#include "WithholdingSheet.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/SqlStatement.h"
#include "datastore/Transaction.h"

#include <QDate>
#include <QHash>

namespace WithholdingSheet {

namespace {

// Ten-thousandths of a yuan to fen, half away from zero.
qint64 fen(const Money &m) { return m.rounded(2).units() / 100; }

// The reverse scaling: 12345 fen become 1234500 ten-thousandths and show as 123.45.
QString yuanText(qint64 fen) { return Money::fromUnits(fen * 100).toString(2); }

// Zero padding keeps the text six characters long (2024 and 3 give 202403), so year-months compare
// correctly as text in SQL and match as hash keys.
QString ymOf(int year, int month) { return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')); }

// A month's figures of every employee of its table (or of its pay-outs): the
// taxable wage income, and what deduction items withheld before tax (fen).
struct MonthFigures
{
    // An employee paid in the month has a key here even when the sum is 0; of() tests for the key,
    // not the amount.
    QHash<QString, qint64> income;
    // Positive amounts; an employee without such items has no key and reads as 0.
    QHash<QString, qint64> pretax;
};

// Sums one month per employee in two steps: first the wage table, then, if needed, the pay-outs on
// top. The left join keeps items that gzdmb does not know, and they count as income.
DbValue<MonthFigures> incomes(const QString &ym)
{
    MonthFigures figures;
    QHash<QString, qint64> &out = figures.income;
    SqlStatement q(TDataModule1::ADOConnection1);
    // The wage income: the table's items but what it withholds; a pre-tax
    // deduction item is the special deduction's, not the income's.
    q.setSql(QStringLiteral("select y.zgbh, sum(case when coalesce(d.zxkc, 0) = 0 then y.je else 0 end), "
                            "sum(case when coalesce(d.zxkc, 0) = 0 then 0 else -y.je end) "
                            "from ygzffb y left join gzdmb d on d.dm = y.gzxmdm where y.ny = ? and y.gzxmdm not in (%1) group by y.zgbh")
                 .arg(withheldItemsSql()),
             {ym});
    DB_TRY(q.open());
    for (const QVariantList &r : q.rows()) {
        out[r.value(0).toString()] += fen(Money::fromDb(r.value(1)));
        // Deduction items are stored negative and the query turns their sign: a stored -200.00
        // arrives as 20000 fen.
        if (const qint64 pretax = fen(Money::fromDb(r.value(2))); pretax != 0)
            figures.pretax[r.value(0).toString()] = pretax;
    }
    // The test is for the whole month, not per employee. One piece-class item in the table means
    // the pay-outs are already in it, and adding them would count them twice. Without one, 5000.00
    // in the table and 1200.00 paid out give 620000 fen; someone found only in sfgzb gets a key
    // too.
    q.setSql(QStringLiteral("select count(*) from ygzffb where ny = ? and gzxmdm in ('J00', 'J01', 'J02')"), {ym});
    DB_TRY(q.open());
    if (q.value(0).toInt() == 0) {
        q.setSql(QStringLiteral("select bh, sum(coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0)) from sfgzb where ny = ? group by bh"), {ym});
        DB_TRY(q.open());
        for (const QVariantList &r : q.rows())
            out[r.value(0).toString()] += fen(Money::fromDb(r.value(1)));
    }
    return figures;
}

} // namespace

DbValue<QList<Row>> of(const QString &ym)
{
    QList<Row> sheet;
    const int year = ym.left(4).toInt();
    const int month = ym.mid(4, 2).toInt();
    // A malformed year-month gives an empty sheet, not a failure.
    if (ym.size() != 6 || year < 1900 || month < 1 || month > 12)
        return sheet;
    SqlStatement q(TDataModule1::ADOConnection1);
    // The local hides the function of the same name, so the call has to be qualified.
    const DbValue<IncomeTax::Rates> accountRates = WithholdingSheet::accountRates();
    DB_TRY(accountRates);
    const IncomeTax::Rates &rates = accountRates.value();
    QList<MonthFigures> monthIncomes;
    // January goes to index 0, and the loop over people relies on this when it reads index m - 1.
    for (int m = 1; m <= month; ++m) {
        const DbValue<MonthFigures> figures = incomes(ymOf(year, m));
        DB_TRY(figures);
        monthIncomes << figures.value();
    }
    // A wage table has several items per employee, hence distinct. The inner join drops numbers
    // without an employee record; the left join keeps those without a contribution base.
    q.setSql(QStringLiteral("select distinct y.zgbh, z.xm, z.sfzh, z.gzsj, j.jfjs, j.cb from ygzffb y "
                            "join zgqk z on z.bh = y.zgbh left join zgjs j on j.zgbh = y.zgbh "
                            "where y.ny = ? order by y.zgbh"),
             {ym});
    DB_TRY(q.open());
    // The rows are taken out here because q runs another statement before they are used.
    const QList<QVariantList> people = q.rows();
    // The year's special additional deductions up to this month, every employee in one pass.
    QHash<QString, qint64> additional; // employee number + year-month -> fen
    q.setSql(QStringLiteral("select zgbh, ny, znjy + yyezh + sylr + jxjy + zfdklx + zfzj + dbyl from zxfjkc where ny >= ? and ny <= ?"),
             {ymOf(year, 1), ym});
    DB_TRY(q.open());
    for (const QVariantList &r : q.rows())
        additional.insert(r.value(0).toString() + u'|' + r.value(1).toString(), fen(Money::fromDb(r.value(2))));
    for (const QVariantList &p : people) {
        Row row;
        row.number = p.value(0).toString();
        row.name = p.value(1).toString();
        row.identity = p.value(2).toString();
        // Employed from the hire month when hired in the year.
        const QDate hired = QDate::fromString(p.value(3).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        // For sheet month 202405, a hire on 2024-03-15 starts at 3 and gives three months. An
        // earlier year, an unreadable date or a hire month after the sheet's month starts at 1.
        const int first = hired.isValid() && hired.year() == year && hired.month() <= month ? hired.month() : 1;
        const bool takesPart = !p.value(5).isNull() && p.value(5).toInt() == 1;
        row.takesPart = takesPart;
        row.base = takesPart ? fen(Money::fromDb(p.value(4))) : 0;
        // One total from the stored base and current rates serves all the months of the loop
        // below.
        const qint64 contributions = takesPart ? IncomeTax::contributions(row.base, rates).total() : 0;
        QList<IncomeTax::Month> months;
        for (int m = first; m <= month; ++m) {
            IncomeTax::Month im;
            const MonthFigures &figures = monthIncomes[m - 1];
            im.income = figures.income.value(row.number);
            // The contributions are withheld with the months he is paid in,
            // beside the amounts of the pre-tax deduction items.
            im.specialDeduction = (figures.income.contains(row.number) ? contributions : 0) + figures.pretax.value(row.number);
            // The key must be built exactly as at the insert above; a month without a record
            // counts 0.
            im.additionalDeduction = additional.value(row.number + u'|' + ymOf(year, m));
            months << im;
        }
        const QList<IncomeTax::Line> lines = IncomeTax::withholding(first, months);
        if (lines.isEmpty())
            continue;
        row.line = lines.last();
        sheet << row;
    }
    return sheet;
}

DbValue<QStringList> pretaxItems()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select dm from gzdmb where zxkc <> 0 order by dm"));
    DB_TRY(q.open());
    QStringList out;
    for (const QVariantList &r : q.rows())
        out << r.value(0).toString();
    return out;
}

// Gives 'S01', 'S02' and so on, ready for the brackets of a "not in". The codes are not escaped,
// so none may contain a quote.
QString withheldItemsSql()
{
    QStringList quoted;
    for (const QString &code : WithheldItems)
        quoted << u'\'' + code + u'\'';
    return quoted.join(QStringLiteral(", "));
}

// False also when gssz has no row.
DbValue<bool> withholds()
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select count(*) from gssz where kcbz = 1"));
    DB_TRY(q.open());
    return q.value(0).toInt() > 0;
}

DbValue<IncomeTax::Rates> accountRates()
{
    IncomeTax::Rates rates;
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(QStringLiteral("select ylbl, yibl, sybl, gjjbl, jsxx, jssx from gssz"));
    DB_TRY(q.open());
    // With gssz empty, the defaults of IncomeTax::Rates stay as they are.
    if (!q.eof()) {
        rates.pension = q.value(0).toInt();
        rates.medical = q.value(1).toInt();
        rates.unemployment = q.value(2).toInt();
        rates.housingFund = q.value(3).toInt();
        rates.baseLower = fen(Money::fromDb(q.value(4)));
        rates.baseUpper = fen(Money::fromDb(q.value(5)));
    }
    return rates;
}

DbResult saveSettings(bool withhold, const IncomeTax::Rates &rates)
{
    // Checked before the transaction opens, so refused rates leave the stored settings untouched.
    if (const QString refused = IncomeTax::ratesRefusal(rates); !refused.isEmpty())
        return DbFailure::other(refused);
    {
        Transaction tx(TDataModule1::ADOConnection1);
        if (!tx.begun())
            return tx.failure();
        SqlStatement q(TDataModule1::ADOConnection1);
        // Clearing the table first leaves the inserted row as the only one, which accountRates()
        // relies on when it reads just the first.
        q.setSql(QStringLiteral("delete from gssz"));
        DB_TRY(q.exec());
        q.setSql(QStringLiteral("insert into gssz(kcbz, ylbl, yibl, sybl, gjjbl, jsxx, jssx) values (?, ?, ?, ?, ?, ?, ?)"),
                 {withhold ? 1 : 0, rates.pension, rates.medical, rates.unemployment, rates.housingFund,
                  Money::fromUnits(rates.baseLower * 100).toDb(), Money::fromUnits(rates.baseUpper * 100).toDb()});
        DB_TRY(q.exec());
        if (!tx.commit())
            return tx.failure();
    }
    return {};
}

QStringList titles()
{
    return {QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("本期收入"),
            QStringLiteral("累计收入"), QStringLiteral("累计减除费用"), QStringLiteral("累计专项扣除"),
            QStringLiteral("累计专项附加扣除"), QStringLiteral("累计应纳税所得额"), QStringLiteral("预扣率"),
            QStringLiteral("速算扣除数"), QStringLiteral("累计应纳税额"), QStringLiteral("累计已预扣税额"),
            QStringLiteral("本期应预扣税额")};
}

// The order follows titles(). The rate is held in hundredths of a percent, so 1000 shows as 10%.
QStringList cells(const Row &r)
{
    const IncomeTax::Line &l = r.line;
    return {r.number, r.name, r.identity, yuanText(l.income), yuanText(l.cumulativeIncome), yuanText(l.cumulativeBasic),
            yuanText(l.cumulativeSpecial), yuanText(l.cumulativeAdditional), yuanText(l.cumulativeTaxable),
            QString::number(l.rate / 100) + u'%', yuanText(l.quickDeduction), yuanText(l.cumulativeTax),
            yuanText(l.withheldBefore), yuanText(l.tax)};
}

} // namespace WithholdingSheet
