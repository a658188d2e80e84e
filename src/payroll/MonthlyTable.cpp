#include "MonthlyTable.h"

#include "WageCalc.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"
#include "datastore/SqlDialect.h"
#include "datastore/Transaction.h"

namespace MonthlyTable {

namespace {

const QString Conn = TDataModule1::ADOConnection1;

int count(const QString &sql, const QVariantList &params)
{
    SqlStatement q(Conn);
    q.setSql(sql, params);
    q.open();
    return q.value(0).toInt();
}

void exec(SqlStatement &q, const QString &sql, const QVariantList &params = {})
{
    q.setSql(sql, params);
    q.exec();
}

QStringList holders(const QString &item)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select zgbh from gdgz where gzxmdm = ? order by zgbh"), {item});
    q.open();
    QStringList out;
    for (const QVariantList &r : q.rows())
        out << r.value(0).toString();
    return out;
}

// The attendance records of the year-month (by their date) not yet used.
const QString MonthRecords = QStringLiteral(
    "(pc is null or pc = '') and cast(substr(rq, 1, 4) as integer) = ? and cast(substr(rq, 6, 2) as integer) = ?");

const QString WorkAgeParametersMissing =
    QStringLiteral("工龄工资计算办法的参数不全(每档月数、每档金额)，无法计算工龄工资，请在“工资计算方法定义”中设置!");
const QString MadeMeanwhile = QStringLiteral("本月工资表已经由其他操作员制作，请重新查看!");

} // namespace

bool exists(const QString &ym) { return count(QStringLiteral("select count(*) from ygzffb where ny = ?"), {ym}) > 0; }

bool payoutExists(const QString &ym) { return count(QStringLiteral("select count(*) from sfgzb where ny = ?"), {ym}) > 0; }

DbResult clear(const QString &ym)
{
    try {
        Transaction tx(Conn);
        if (!tx.begun())
            return tx.failure();
        SqlStatement q(Conn);
        exec(q, QStringLiteral("delete from ygzffb where ny = ?"), {ym});
        exec(q, QStringLiteral("delete from nygzdmb where ny = ?"), {ym});
        exec(q, QStringLiteral("update cqb set pc = null where pc = ?"), {ym});
        if (!tx.commit())
            return tx.failure();
        return {};
    } catch (const DbError &e) {
        return e.failure();
    }
}

DbResult make(const QString &ym, bool withPiece)
{
    try {
        Transaction tx(Conn);
        if (!tx.begun())
            return tx.failure();
        // Under the write lock: a table made meanwhile by another operator is
        // never mixed with this one.
        if (exists(ym))
            return DbFailure::other(MadeMeanwhile);
        SqlStatement q(Conn);
        // The work-age wages.
        for (const QString &bh : holders(QStringLiteral("GL"))) {
            const double w = WageCalc::CalcWorkAgeWage(bh);
            if (w == WageCalc::WorkAgeMarker)
                return DbFailure::other(WorkAgeParametersMissing);
            exec(q, QStringLiteral("update gdgz set je = ? where zgbh = ? and gzxmdm = 'GL'"), {Money::fromYuan(w).toDb(), bh});
        }
        // The attendance wages, and the month's attendance records marked as used by this table.
        const int year = ym.left(4).toInt();
        const int month = ym.mid(4, 2).toInt();
        for (const QString &bh : holders(QStringLiteral("KQ"))) {
            const double a = WageCalc::CalcAttendanceWage(bh, ym);
            exec(q, QStringLiteral("update gdgz set je = ? where zgbh = ? and gzxmdm = 'KQ'"), {Money::fromYuan(a).toDb(), bh});
            exec(q, QStringLiteral("update cqb set pc = ? where zgbh = ? and ") + MonthRecords, {ym, bh, year, month});
        }
        // The fixed items of the working employees, deduction items negative.
        exec(q,
             QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) "
                            "select g.zgbh, z.xm, g.gzxmdm, case when coalesce(d.kk, 0) <> 0 then -coalesce(g.je, 0) else coalesce(g.je, 0) end, ? "
                            "from gdgz g join zgqk z on z.bh = g.zgbh left join gzdmb d on d.dm = g.gzxmdm where z.zt = '在职'"),
             {ym});
        // The item names of this moment: later renames leave this table's titles alone.
        exec(q, QStringLiteral("delete from nygzdmb where ny = ?"), {ym});
        exec(q, QStringLiteral("insert into nygzdmb(dm, mc, ny) select dm, mc, ? from gzdmb order by ") + SqlDialect::writeOrder(TDataModule1::ADOConnection1), {ym});
        if (withPiece) {
            for (const auto &[code, column] : {std::pair{"J00", "jjgz"}, {"J01", "jsgz"}, {"J02", "kkjb"}})
                exec(q,
                     QStringLiteral("insert into ygzffb(zgbh, xm, gzxmdm, je, ny) "
                                    "select s.bh, z.xm, ?, coalesce(sum(s.%1), 0), ? from sfgzb s join zgqk z on z.bh = s.bh "
                                    "where s.ny = ? and z.zt = '在职' group by s.bh, z.xm")
                         .arg(QLatin1String(column)),
                     {QLatin1String(code), ym, ym});
        }
        if (!tx.commit())
            return tx.failure();
        return {};
    } catch (const DbError &e) {
        return e.failure();
    }
}

CrossTab crossTab(const QString &ym, bool withPiece)
{
    SqlStatement q(Conn);
    q.setSql(QStringLiteral("select dm, mc from nygzdmb where ny = ? and dm not in ('J00', 'J01', 'J02') order by ")
                 + SqlDialect::writeOrder(TDataModule1::ADOConnection1), {ym});
    q.open();
    CrossTab t;
    if (q.eof())
        return t;
    QList<std::pair<QString, QString>> items;
    for (const QVariantList &r : q.rows())
        items << std::pair{r.value(0).toString(), r.value(1).toString()};
    if (withPiece)
        items << std::pair{QStringLiteral("J00"), QStringLiteral("计件工资")} << std::pair{QStringLiteral("J01"), QStringLiteral("计时工资")}
              << std::pair{QStringLiteral("J02"), QStringLiteral("扣款加班")};
    // The item names are titles only; the query names its columns c1, c2, ... and binds the codes.
    QString sql = QStringLiteral("select zgbh as 职工编号, xm as 姓名");
    t.fields = {QStringLiteral("职工编号"), QStringLiteral("姓名")};
    t.titles = t.fields;
    for (int i = 0; i < items.size(); ++i) {
        const QString field = QStringLiteral("c%1").arg(i + 1);
        sql += QStringLiteral(", sum(case when gzxmdm = ? then je else 0 end) as ") + field;
        t.query.params << items[i].first;
        t.fields << field;
        t.titles << items[i].second;
    }
    sql += QStringLiteral(", sum(je) as 合计, '      ' as 领取人 from ygzffb where ny = ? group by zgbh, xm order by zgbh");
    t.query.params << ym;
    t.fields << QStringLiteral("合计") << QStringLiteral("领取人");
    t.titles << QStringLiteral("合计") << QStringLiteral("领取人");
    t.query.sql = sql;
    return t;
}

} // namespace MonthlyTable
