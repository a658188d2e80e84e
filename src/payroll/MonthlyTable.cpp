#include "MonthlyTable.h"

#include "FixedWages.h"
#include "WageCalc.h"
#include "WithholdingSheet.h"

#include "datastore/DataModule1.h"
#include "datastore/Engine.h"
#include "datastore/Money.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

#include <QMap>

#include <algorithm>
#include <functional>

namespace MonthlyTable {

namespace {

const QString Conn = TDataModule1::ADOConnection1;

DbValue<bool> any(const QString &sql, const QVariantList &params)
{
    SqlStatement q(Conn);
    q.setSql(sql, params);
    DB_TRY(q.open());
    return q.value(0).toInt() > 0;
}

DbResult exec(SqlStatement &q, const QString &sql, const QVariantList &params = {})
{
    q.setSql(sql, params);
    return q.exec();
}

// A computed item's amounts (yuan, rounded to the fen) written into its
// holders' fixed wages: one statement per amount and run of holders (a
// computed wage takes few different amounts), not one per employee.
DbResult storeComputed(SqlStatement &q, const QString &item, const QHash<QString, double> &wages)
{
    QMap<qint64, QStringList> byAmount;
    for (auto it = wages.cbegin(); it != wages.cend(); ++it)
        byAmount[Money::fromYuan(it.value()).rounded(2).units()] << it.key();
    constexpr int Run = 500;
    for (auto it = byAmount.cbegin(); it != byAmount.cend(); ++it) {
        const QStringList &who = it.value();
        for (qsizetype from = 0; from < who.size(); from += Run) {
            const QStringList part = who.mid(from, Run);
            // An amount that stands already is not written again.
            QVariantList params{Money::fromUnits(it.key()).toDb(), item, Money::fromUnits(it.key()).toDb()};
            for (const QString &bh : part)
                params << bh;
            DB_TRY(exec(q, QStringLiteral("update gdgz set je = ? where gzxmdm = ? and (je is null or je <> ?) and zgbh in (%1)")
                               .arg(QStringList(part.size(), QStringLiteral("?")).join(u',')),
                        params));
        }
    }
    return {};
}

// The attendance records of the year-month (by their date) not yet used.
const QString MonthRecords = QStringLiteral(
    "(pc is null or pc = '') and cast(substr(rq, 1, 4) as integer) = ? and cast(substr(rq, 6, 2) as integer) = ?");

const QString MadeMeanwhile = QStringLiteral("本月工资表已经由其他操作员制作，请重新查看!");

} // namespace

DbValue<bool> exists(const QString &ym) { return any(QStringLiteral("select count(*) from ygzffb where ny = ?"), {ym}); }

DbValue<bool> payoutExists(const QString &ym) { return any(QStringLiteral("select count(*) from sfgzb where ny = ?"), {ym}); }

DbValue<bool> holdsPiece(const QString &ym)
{
    return any(QStringLiteral("select count(*) from ygzffb where ny = ? and gzxmdm in ('J00', 'J01', 'J02')"), {ym});
}

DbValue<QStringList> batches(const QString &ym)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select pc from ygzffpc where ny = ? order by pc"), {ym});
    DB_TRY(q.open());
    QStringList out;
    for (const QVariantList &r : q.rows())
        out << r.value(0).toString();
    return out;
}

namespace {

// The old table of ym, its name snapshot, its batches and the attendance
// marks it set; inside the caller's transaction.
DbResult discard(SqlStatement &q, const QString &ym)
{
    DB_TRY(exec(q, QStringLiteral("delete from ygzffb where ny = ?"), {ym}));
    DB_TRY(exec(q, QStringLiteral("delete from nygzdmb where ny = ?"), {ym}));
    DB_TRY(exec(q, QStringLiteral("delete from ygzffpc where ny = ?"), {ym}));
    return exec(q, QStringLiteral("update cqb set pc = null where pc = ?"), {ym});
}

// The table of ym, inside the caller's transaction; a failure is returned,
// and the caller's rollback undoes whatever was written.
DbResult build(const QString &ym, bool withPiece)
{
    // A fixed wage of an unknown item would pay an amount no column shows.
    const DbValue<QList<FixedWages::Orphan>> orphanRows = FixedWages::orphans();
    DB_TRY(orphanRows);
    const QString orphans = FixedWages::orphansText(orphanRows.value());
    if (!orphans.isEmpty())
        return DbFailure::other(orphans);
    SqlStatement q(Conn);
    // The work-age and attendance wages, in fen, computed for every holder
    // at once, and the month's attendance records of the attendance wage's
    // holders marked as used by this table.
    QHash<QString, double> workAge, attendance;
    DB_TRY(WageCalc::computedWages(ym, &workAge, &attendance));
    DB_TRY(storeComputed(q, QStringLiteral("GL"), workAge));
    const int year = ym.left(4).toInt();
    const int month = ym.mid(4, 2).toInt();
    DB_TRY(storeComputed(q, QStringLiteral("KQ"), attendance));
    if (!attendance.isEmpty())
        DB_TRY(exec(q, QStringLiteral("update cqb set pc = ? where zgbh in (select zgbh from gdgz where gzxmdm = 'KQ') and ") + MonthRecords,
                    {ym, year, month}));
    // The fixed items of the working employees, deduction items negative, each
    // in whole fen as the table prints it (an amount typed with more decimals
    // is rounded here once, so that every total is the sum of what is shown).
    DB_TRY(exec(q,
                QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) "
                               "select g.zgbh, z.xm, g.gzxmdm, case when d.kk <> 0 then -%1 else %1 end, ? "
                               "from gdgz g join zgqk z on z.bh = g.zgbh join gzdmb d on d.dm = g.gzxmdm where z.zt = '在职' "
                               "and g.gzxmdm not in (%2)")
                    .arg(SqlDialect::fenRounded(QStringLiteral("coalesce(g.je, 0)")), WithholdingSheet::withheldItemsSql()),
                {ym}));
    // The item names of this moment: later renames leave this table's titles alone.
    DB_TRY(exec(q, QStringLiteral("delete from nygzdmb where ny = ?"), {ym}));
    DB_TRY(exec(q, QStringLiteral("insert into nygzdmb(dm, mc, ny) select dm, mc, ? from gzdmb order by ") + SqlDialect::writeOrder(TDataModule1::ADOConnection1), {ym}));
    if (withPiece) {
        for (const auto &[code, column] : {std::pair{"J00", "jjgz"}, {"J01", "jsgz"}, {"J02", "kkjb"}})
            DB_TRY(exec(q,
                        QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) "
                                       "select s.bh, z.xm, ?, %2, ? from sfgzb s join zgqk z on z.bh = s.bh "
                                       "where s.ny = ? and z.zt = '在职' group by s.bh, z.xm")
                            .arg(SqlDialect::fenRounded(QStringLiteral("coalesce(sum(s.%1), 0)").arg(QLatin1String(column)))),
                        {QLatin1String(code), ym, ym}));
        // The batches this table holds: only these can no longer be reversed.
        DB_TRY(exec(q, QStringLiteral("insert into ygzffpc(ny, pc) select distinct ny, pc from sfgzb where ny = ? and pc is not null"), {ym}));
    }
    // Withholding: each worker's contributions and the month's income tax
    // are deduction items of his table; its total is what he takes home.
    const DbValue<bool> withholds = WithholdingSheet::withholds();
    DB_TRY(withholds);
    if (withholds.value()) {
        const DbValue<IncomeTax::Rates> accountRates = WithholdingSheet::accountRates();
        DB_TRY(accountRates);
        const IncomeTax::Rates &rates = accountRates.value();
        if (const QString refused = IncomeTax::ratesRefusal(rates); !refused.isEmpty())
            return DbFailure::other(refused);
        auto withhold = [&](const QString &bh, const QString &name, const char *code, qint64 fen) -> DbResult {
            if (fen <= 0)
                return {};
            return exec(q, QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) values (?, ?, ?, ?, ?)"),
                        {bh, name, QLatin1String(code), Money::fromUnits(-fen * 100).toDb(), ym});
        };
        // The withheld items' titles join this table's snapshot (a table
        // that does not withhold shows none of them).
        for (int i = 0; i < WithholdingSheet::WithheldItems.size(); ++i)
            DB_TRY(exec(q, QStringLiteral("insert into nygzdmb(dm, mc, ny) select ?, ?, ? where not exists "
                                          "(select 1 from nygzdmb where ny = ? and dm = ?)"),
                        {WithholdingSheet::WithheldItems[i], WithholdingSheet::WithheldTitles[i], ym, ym, WithholdingSheet::WithheldItems[i]}));
        const DbValue<QList<WithholdingSheet::Row>> sheet = WithholdingSheet::of(ym);
        DB_TRY(sheet);
        for (const WithholdingSheet::Row &row : sheet.value()) {
            if (row.takesPart) {
                const IncomeTax::Contributions c = IncomeTax::contributions(row.base, rates);
                DB_TRY(withhold(row.number, row.name, "S01", c.pension));
                DB_TRY(withhold(row.number, row.name, "S02", c.medical));
                DB_TRY(withhold(row.number, row.name, "S03", c.unemployment));
                DB_TRY(withhold(row.number, row.name, "S04", c.housingFund));
            }
            DB_TRY(withhold(row.number, row.name, "S05", row.line.tax));
        }
    }
    return {};
}

// Later months of the year whose tables withheld tax from this one's figures.
DbValue<QStringList> laterWithheldMonths(const QString &ym)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select distinct ny from ygzffb where gzxmdm = 'S05' and ny > ? and ny <= ? order by ny"),
             {ym, ym.left(4) + QStringLiteral("12")});
    DB_TRY(q.open());
    QStringList out;
    for (const QVariantList &r : q.rows())
        out << r.value(0).toString();
    return out;
}

} // namespace

namespace {

// Runs the making of a table in one transaction of its own: a failure
// leaves everything as it was.
DbResult inOneTransaction(const std::function<DbResult(SqlStatement &)> &work)
{
    Transaction tx(Conn);
    if (!tx.begun())
        return tx.failure();
    SqlStatement q(Conn);
    DB_TRY(work(q));
    if (!tx.commit())
        return tx.failure();
    return {};
}

} // namespace

DbResult clear(const QString &ym)
{
    return inOneTransaction([&](SqlStatement &q) -> DbResult { return discard(q, ym); });
}

DbResult make(const QString &ym, bool withPiece)
{
    return inOneTransaction([&](SqlStatement &) -> DbResult {
        // Under the write lock: a table made meanwhile by another operator is
        // never mixed with this one.
        const DbValue<bool> made = exists(ym);
        DB_TRY(made);
        if (made.value())
            return DbFailure::other(MadeMeanwhile);
        const DbResult built = build(ym, withPiece);
        Engine::pauseAt("monthly-make");
        return built;
    });
}

DbResult remake(const QString &ym, bool withPiece)
{
    // The old table goes and the new one comes in one transaction: a make
    // that fails leaves the old table, its snapshot, the fixed wages and the
    // attendance marks exactly as they were.
    return inOneTransaction([&](SqlStatement &q) -> DbResult {
        // A later month's tax counted on this month's figures: it would be
        // wrong after the remake, so the remake is refused, naming them.
        const DbValue<QStringList> later = laterWithheldMonths(ym);
        DB_TRY(later);
        if (!later.value().isEmpty())
            return DbFailure::other(QStringLiteral("本年以后的月份(%1)已经制作了扣缴个人所得税的月工资表，它们的税额按本月的数字累计。"
                                                   "请先删除这些月份的工资表，再重新制作本月。")
                                        .arg(later.value().join(QStringLiteral("、"))));
        DB_TRY(discard(q, ym));
        return build(ym, withPiece);
    });
}

DbValue<CrossTab> crossTab(const QString &ym, bool showPiece)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select dm, mc from nygzdmb where ny = ? and dm not in ('J00', 'J01', 'J02') order by ")
                 + SqlDialect::writeOrder(TDataModule1::ADOConnection1), {ym});
    DB_TRY(q.open());
    CrossTab t;
    if (q.eof())
        return t;
    QList<std::pair<QString, QString>> items;
    QStringList known;
    for (const QVariantList &r : q.rows()) {
        items << std::pair{r.value(0).toString(), r.value(1).toString()};
        known << r.value(0).toString();
    }
    // Rows of an item the snapshot does not name (a table of an older file)
    // get a column of their own: no amount is paid that no column shows.
    q.setSql(QStringLiteral("select distinct gzxmdm from ygzffb where ny = ? and gzxmdm not in ('J00', 'J01', 'J02') order by gzxmdm"), {ym});
    DB_TRY(q.open());
    for (const QVariantList &r : q.rows()) {
        const QString code = r.value(0).toString();
        if (!known.contains(code))
            items << std::pair{code, code + QStringLiteral("(项目已不存在)")};
    }
    // A table that holds the piece-class wages always shows them.
    const DbValue<bool> piece = holdsPiece(ym);
    DB_TRY(piece);
    t.withPiece = showPiece || piece.value();
    if (t.withPiece)
        items << std::pair{QStringLiteral("J00"), QStringLiteral("计件工资")} << std::pair{QStringLiteral("J01"), QStringLiteral("计时工资")}
              << std::pair{QStringLiteral("J02"), QStringLiteral("扣款加班")};
    // What the table withholds comes after every wage (the piece-class ones
    // too), the pre-tax deduction items typed by hand first: the wages' sum
    // is shown before them as 应发合计 and the row's total is then 实发合计,
    // what the worker takes home.
    const bool withheld = std::any_of(items.cbegin(), items.cend(), [](const std::pair<QString, QString> &item) {
        return WithholdingSheet::WithheldItems.contains(item.first);
    });
    qsizetype wages = items.size();
    if (withheld) {
        const DbValue<QStringList> pretaxItems = WithholdingSheet::pretaxItems();
        DB_TRY(pretaxItems);
        const QStringList &pretax = pretaxItems.value();
        auto rank = [&](const std::pair<QString, QString> &item) {
            return WithholdingSheet::WithheldItems.contains(item.first) ? 2 : pretax.contains(item.first) ? 1 : 0;
        };
        std::stable_sort(items.begin(), items.end(), [&](const auto &a, const auto &b) { return rank(a) < rank(b); });
        wages = std::find_if(items.cbegin(), items.cend(), [&](const auto &item) { return rank(item) > 0; }) - items.cbegin();
    }
    // The item names are titles only; the query names its columns c1, c2, ...
    // and binds the codes. Each amount is shown in fen, and 合计 is the sum of
    // the amounts shown on the row (the items, not 应发合计).
    QString inner = QStringLiteral("select zgbh, xm");
    QString outer = QStringLiteral("select zgbh as 职工编号, xm as 姓名");
    QStringList sum;
    t.fields = {QStringLiteral("职工编号"), QStringLiteral("姓名")};
    t.titles = t.fields;
    for (int i = 0; i < items.size(); ++i) {
        if (withheld && i == wages) {
            t.grossColumn = int(t.fields.size());
            outer += QStringLiteral(", ") + (sum.isEmpty() ? QStringLiteral("0") : sum.join(u'+')) + QStringLiteral(" as 应发合计");
            t.fields << QStringLiteral("应发合计");
            t.titles << QStringLiteral("应发合计");
        }
        const QString field = QStringLiteral("c%1").arg(i + 1);
        inner += QStringLiteral(", ") + SqlDialect::fenRounded(QStringLiteral("sum(case when gzxmdm = ? then je else 0 end)")) + QStringLiteral(" as ") + field;
        outer += QStringLiteral(", ") + field;
        sum << field;
        t.query.params << items[i].first;
        t.fields << field;
        t.titles << items[i].second;
    }
    inner += QStringLiteral(" from ygzffb where ny = ? group by zgbh, xm");
    t.query.params << ym;
    const QString total = withheld ? QStringLiteral("实发合计") : QStringLiteral("合计");
    outer += QStringLiteral(", ") + (sum.isEmpty() ? QStringLiteral("0") : sum.join(u'+')) + QStringLiteral(" as ") + total
             + QStringLiteral(", '      ' as 领取人 from (") + inner + QStringLiteral(") t order by zgbh");
    t.fields << total << QStringLiteral("领取人");
    t.titles << total << QStringLiteral("领取人");
    t.query.sql = outer;
    return t;
}

} // namespace MonthlyTable
