// The cumulative withholding of wages and the worker's contributions, in fen.
#include "employees/EmployeeRules.h"
#include "payroll/IncomeTax.h"

#include <QtTest>

using namespace IncomeTax;

namespace {
constexpr qint64 yuan(qint64 y) { return y * 100; }
QList<Month> same(int count, qint64 income, qint64 special = 0, qint64 additional = 0)
{
    return QList<Month>(count, Month{income, special, additional});
}
QList<qint64> taxes(const QList<Line> &lines)
{
    QList<qint64> out;
    for (const Line &l : lines)
        out << l.tax;
    return out;
}
} // namespace

class tst_incometax : public QObject
{
    Q_OBJECT
private slots:
    void publishedExample();
    void withholding_data();
    void withholding();
    void bracketsMeetWithoutAJump();
    void contributions_data();
    void contributions();
    void identityNumbers_data();
    void identityNumbers();
};

// The tax authority's example: 30,000 a month from January, 4,500 special
// and 2,000 additional deductions a month.
void tst_incometax::publishedExample()
{
    const QList<Line> lines = IncomeTax::withholding(1, same(3, yuan(30000), yuan(4500), yuan(2000)));
    QCOMPARE(taxes(lines), (QList<qint64>{55500, 62500, 185000}));
    const Line &march = lines[2];
    QCOMPARE(march.cumulativeIncome, yuan(90000));
    QCOMPARE(march.cumulativeBasic, yuan(15000));
    QCOMPARE(march.cumulativeSpecial, yuan(13500));
    QCOMPARE(march.cumulativeAdditional, yuan(6000));
    QCOMPARE(march.cumulativeTaxable, yuan(55500));
    QCOMPARE(march.rate, 1000);
    QCOMPARE(march.quickDeduction, yuan(2520));
    QCOMPARE(march.cumulativeTax, yuan(3030));
    QCOMPARE(march.withheldBefore, yuan(1180));
}

void tst_incometax::withholding_data()
{
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<QList<Month>>("months");
    QTest::addColumn<QList<qint64>>("expected");   // fen withheld month by month
    // Hired in July: the basic deduction counts from July.
    QTest::newRow("hired in July") << 7 << same(2, yuan(30000)) << QList<qint64>{75000, 173000};
    // A month below the deductions: nothing withheld, the shortfall carried into the next.
    QTest::newRow("negative month carried")
        << 1 << QList<Month>{{yuan(3000), 0, 0}, {yuan(20000), 0, 0}} << QList<qint64>{0, 39000};
    // A large month raises the bracket; a later small month withholds nothing (never below zero).
    QTest::newRow("bonus month then a small one")
        << 1 << QList<Month>{{yuan(200000), 0, 0}, {yuan(1000), 0, 0}} << QList<qint64>{2208000, 0};
    // Every bracket crossed in one year of 100,000 a month.
    QTest::newRow("all brackets") << 1 << same(12, yuan(100000))
        << QList<qint64>{698000, 1410000, 1900000, 2300000, 2650000, 2850000, 2875000, 3325000, 3325000, 3325000, 4175000, 4275000};
    // A fen fraction is rounded half away from zero: 3 % of 123.45 yuan is 3.7035 → 3.70.
    QTest::newRow("rounded to the fen") << 1 << QList<Month>{{yuan(5000) + 12345, 0, 0}} << QList<qint64>{370};
    // Nothing to withhold at all: the first month outside the year is refused.
    QTest::newRow("no months") << 1 << QList<Month>{} << QList<qint64>{};
}

void tst_incometax::withholding()
{
    QFETCH(int, firstMonth);
    QFETCH(QList<Month>, months);
    QFETCH(QList<qint64>, expected);
    const QList<Line> lines = IncomeTax::withholding(firstMonth, months);
    QCOMPARE(taxes(lines), expected);
    // Each month's line adds up: what was withheld before plus this month is the cumulative tax (or more, never less).
    qint64 withheld = 0;
    for (const Line &l : lines) {
        QCOMPARE(l.withheldBefore, withheld);
        withheld += l.tax;
        QVERIFY(withheld >= l.cumulativeTax);
        QCOMPARE(l.cumulativeTaxable, l.cumulativeIncome - l.cumulativeBasic - l.cumulativeSpecial - l.cumulativeAdditional);
    }
    QVERIFY(IncomeTax::withholding(0, same(1, 1)).isEmpty());
    QVERIFY(IncomeTax::withholding(12, same(2, 1)).isEmpty());
}

// At each bracket's bound the two brackets give the same tax (the quick
// deductions make the table continuous), so a fen more never costs a jump.
void tst_incometax::bracketsMeetWithoutAJump()
{
    const QList<Bracket> &table = withholdingTable();
    QCOMPARE(table.size(), 7);
    for (int i = 0; i + 1 < table.size(); ++i) {
        const qint64 bound = table[i].upTo;
        const qint64 below = percentOf(bound, table[i].rate) - table[i].quickDeduction;
        const qint64 above = percentOf(bound, table[i + 1].rate) - table[i + 1].quickDeduction;
        QCOMPARE(above, below);
        QCOMPARE(bracketOf(bound).rate, table[i].rate);
        QCOMPARE(bracketOf(bound + 1).rate, table[i + 1].rate);
    }
    QCOMPARE(bracketOf(-100).rate, 300);
}

void tst_incometax::contributions_data()
{
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<qint64>("base");
    QTest::addColumn<qint64>("total");
    // Limits 4,000 to 20,000 yuan, the default rates (8 + 2 + 0.5 + 5 = 15.5 %).
    QTest::newRow("inside the limits") << yuan(6000) << yuan(6000) << yuan(930);
    QTest::newRow("below the lower limit") << yuan(3000) << yuan(4000) << yuan(620);
    QTest::newRow("above the upper limit") << yuan(30000) << yuan(20000) << yuan(3100);
    QTest::newRow("fen rounded") << qint64(612345) << qint64(612345) << qint64(48988 + 12247 + 3062 + 30617);
}

void tst_incometax::contributions()
{
    QFETCH(qint64, declared);
    QFETCH(qint64, base);
    QFETCH(qint64, total);
    Rates r;
    r.baseLower = yuan(4000);
    r.baseUpper = yuan(20000);
    QVERIFY(ratesRefusal(r).isEmpty());
    const Contributions c = IncomeTax::contributions(declared, r);
    QCOMPARE(c.base, base);
    QCOMPARE(c.total(), total);
    QCOMPARE(c.pension + c.medical + c.unemployment + c.housingFund, c.total());
    r.housingFund = 1300;
    QCOMPARE(ratesRefusal(r), QStringLiteral("住房公积金的缴存比例应在5%到12%之间!"));
    r.housingFund = 1200;
    r.baseUpper = yuan(1000);
    QCOMPARE(ratesRefusal(r), QStringLiteral("缴费基数的上限不能低于下限!"));
}

void tst_incometax::identityNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("checks");
    QTest::newRow("the standard's example") << "11010519491231002X" << true;
    QTest::newRow("lower-case x") << "11010519491231002x" << true;
    QTest::newRow("a digit changed") << "11010519491231003X" << false;
    QTest::newRow("digit check character") << "440524188001010014" << true;
    QTest::newRow("fifteen digits") << "110105491231002" << false;
    QTest::newRow("a letter inside") << "1101051949123A002X" << false;
}

void tst_incometax::identityNumbers()
{
    QFETCH(QString, number);
    QFETCH(bool, checks);
    QCOMPARE(EmployeeRules::identityNumberChecks(number), checks);
}

QTEST_APPLESS_MAIN(tst_incometax)
#include "tst_incometax.moc"
