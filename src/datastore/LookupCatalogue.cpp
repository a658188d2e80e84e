/*
 * Describes the lists offered by pickers and grid columns and reads them as text. The list
 * functions touch no database: each fills a LookupSource through source(), which the caller hands
 * to read() or readOrReport(). Titles, price columns and bound values are tied to the statement by
 * position alone, so a change to a select list has to be carried through to them. read() returns a
 * failure to its caller, while readOrReport() shows it.
 */
#include "LookupCatalogue.h"

#include "DataModule1.h"
#include "Money.h"
#include "Prompt.h"
#include "SqlStatement.h"


namespace Lookups {

namespace {

// Titles follow the order of the selected columns, prices holds zero-based column indexes, and
// params follow the order of the ? marks.
LookupSource source(const char *id, const QString &sql, const QStringList &titles, const QList<int> &prices = {},
                    const QVariantList &params = {})
{
    LookupSource s;
    s.id = QLatin1String(id);
    s.connection = TDataModule1::ADOConnection1; // every list of the catalogue is account data
    s.sql = sql;
    s.titles = titles;
    s.priceColumns = prices;
    s.params = params;
    return s;
}

// A row with no status counts as working: in SQL a null zt compared with <> gives null, not true,
// so the first test is needed to keep it. The brackets hold the or together when another condition
// is joined with and.
const QString WorkingEmployees = QStringLiteral("(zt is null or zt <> '离职')");

} // namespace

LookupSource workshops()
{
    return source("workshops", QStringLiteral("select dm, mc, fzr, bz from chejian"),
                  {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("负责人"), QStringLiteral("备注")});
}

LookupSource workshopNames()
{
    return source("workshopNames", QStringLiteral("select dm, mc from chejian"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource currentEmployees()
{
    return source("currentEmployees",
                  QStringLiteral("select bh, xm, cjdm, xb, sr, gzsj from zgqk where %1 order by cjdm, bh").arg(WorkingEmployees),
                  {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"), QStringLiteral("性别"),
                   QStringLiteral("出生日期"), QStringLiteral("聘用时间")});
}

LookupSource currentEmployeeCards()
{
    // Sorted by workshop first although cjdm is not selected, so the rows come grouped by a code
    // the list does not show.
    return source("currentEmployeeCards",
                  QStringLiteral("select bh, xm, xb, sr, sfzh, jtzz, gddh, yddh, yb, gzsj, mz, zt, bz from zgqk "
                                 "where %1 order by cjdm, bh")
                      .arg(WorkingEmployees),
                  {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                   QStringLiteral("身份证"), QStringLiteral("家庭住址"), QStringLiteral("电话"), QStringLiteral("移动电话"),
                   QStringLiteral("邮政编码"), QStringLiteral("入厂日期"), QStringLiteral("民族"), QStringLiteral("状态"),
                   QStringLiteral("备注")});
}

LookupSource allEmployees()
{
    return source("allEmployees", QStringLiteral("select bh, xm, xb, cjdm from zgqk order by bh"),
                  {QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("车间代码")});
}

LookupSource employeeNames()
{
    return source("employeeNames", QStringLiteral("select bh, xm, cjdm, zt from zgqk order by bh"),
                  {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"), QStringLiteral("状态")});
}

LookupSource openPlanLines()
{
    // A line whose finished is null is left out, since null = false is not true. A plan with
    // several products gives several rows, so id alone does not identify a row.
    return source("openPlanLines", QStringLiteral("select id, pmdm, amount from workplan where finished = false order by id, pmdm"),
                  {QStringLiteral("计划代码"), QStringLiteral("生产产品代码"), QStringLiteral("生产数量")});
}

LookupSource openPlanLineDetails()
{
    return source("openPlanLineDetails",
                  QStringLiteral("select id, pmdm, amount, finished, makedate from workplan where finished = false order by id, pmdm"),
                  {QStringLiteral("计划代码"), QStringLiteral("品名代码"), QStringLiteral("计划生产数量"), QStringLiteral("是否完成"),
                   QStringLiteral("制定日期")});
}

LookupSource linesOfPlan(const QString &planId)
{
    // The plan id is bound in every case; there is no branch for an empty one, as
    // planLinesWithProduct() has. Without an order by, the order of the lines is left to the
    // database.
    return source("linesOfPlan", QStringLiteral("select id, pmdm, amount, memo, finished, makedate from workplan where id = ?"),
                  {QStringLiteral("计划ID"), QStringLiteral("品名代码"), QStringLiteral("计划数量"), QStringLiteral("备注"),
                   QStringLiteral("完成"), QStringLiteral("制订日期")},
                  {}, {planId});
}

LookupSource planLinesWithProduct(const QString &productCode)
{
    // The inner join gives a row only for a line whose pmdm is found as dm in pinming.
    const QString base = QStringLiteral("select w.id, w.pmdm, p.mc, w.amount from workplan w join pinming p on w.pmdm = p.dm");
    const QStringList titles{QStringLiteral("计划代码"), QStringLiteral("产品代码"), QStringLiteral("产品名称"), QStringLiteral("计划生产数量")};
    // Without a code the statement has no ? and gets no params; with one it has exactly one of
    // each. The second form sorts by id alone because pmdm is the same in all its rows.
    if (productCode.isEmpty())
        return source("planLinesWithProduct", base + QStringLiteral(" order by w.id, w.pmdm"), titles);
    return source("planLinesWithProduct", base + QStringLiteral(" where w.pmdm = ? order by w.id"), titles, {}, {productCode});
}

LookupSource plans()
{
    return source("plans", QStringLiteral("select id, \"日期\", \"部门\" from v_plan"),
                  {QStringLiteral("计划编号"), QStringLiteral("日期"), QStringLiteral("部门")});
}

LookupSource products()
{
    return source("products", QStringLiteral("select dm, mc, jldw, bz from pinming order by dm"),
                  {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("计量单位"), QStringLiteral("备注")});
}

LookupSource productsWithPrice()
{
    // Price column 3 is dj, counting from zero: dm 0, mc 1, jldw 2, dj 3. A column put in before
    // dj moves this index.
    return source("productsWithPrice", QStringLiteral("select dm, mc, jldw, dj, bz from pinming order by dm"),
                  {QStringLiteral("品名代码"), QStringLiteral("品名"), QStringLiteral("计量单位"), QStringLiteral("单价"),
                   QStringLiteral("备注")},
                  {3});
}

LookupSource productNames()
{
    return source("productNames", QStringLiteral("select dm, mc from pinming"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource processesOf(const QString &productCode)
{
    return source("processesOf", QStringLiteral("select gxdm, gxmc, dj from pmgx where pmdm = ? order by gxdm"),
                  {QStringLiteral("工序代码"), QStringLiteral("工序名称"), QStringLiteral("单价")}, {2}, {productCode});
}

LookupSource commonProcesses()
{
    return source("commonProcesses", QStringLiteral("select id, name from workproc"),
                  {QStringLiteral("工序代码"), QStringLiteral("工序名称")});
}

LookupSource commonProcessesWithPrice()
{
    return source("commonProcessesWithPrice", QStringLiteral("select id, name, ckdj from workproc"),
                  {QStringLiteral("工序代码"), QStringLiteral("工序名称"), QStringLiteral("参考单价")}, {2});
}

LookupSource ethnicGroups()
{
    return source("ethnicGroups", QStringLiteral("select id, name from mz"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource posts()
{
    return source("posts", QStringLiteral("select id, name from gwgz"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource wageItems()
{
    // The flags become words in the statement itself: a kk of 1 reads 是 and 0 reads 否. A null flag
    // also reads 否, as null <> 0 is not true.
    return source("wageItems",
                  QStringLiteral("select dm, mc, case when kk <> 0 then '是' else '否' end as kk, "
                                 "case when autocal <> 0 then '是' else '否' end as autocal from gzdmb "
                                 "where dm not in ('J00', 'J01', 'J02')"),
                  {QStringLiteral("工资项目代码"), QStringLiteral("工资项目名称"), QStringLiteral("是否扣款项目"), QStringLiteral("是否由系统自动计算")});
}

LookupSource banks()
{
    return source("banks", QStringLiteral("select id, name from bank"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource nativePlaces()
{
    return source("nativePlaces", QStringLiteral("select id, name from jg"), {QStringLiteral("代码"), QStringLiteral("名称")});
}

LookupSource departments()
{
    return source("departments", QStringLiteral("select bm, mc from bumen"), {QStringLiteral("编号"), QStringLiteral("名称")});
}

LookupSource processNames()
{
    return source("processNames", QStringLiteral("select gxdm, gxmc from pmgx order by id"),
                  {QStringLiteral("工序代码"), QStringLiteral("工序名称")});
}

DbResult read(const LookupSource &s, QList<QStringList> *rows)
{
    // Cleared before anything can fail, so rows from an earlier call do not survive a failure.
    rows->clear();
    // A source without a statement counts as an empty list, not as a failure.
    if (s.isNull())
        return {};
    SqlStatement q(s.connection.isEmpty() ? TDataModule1::ADOConnection1 : s.connection);
    q.setSql(s.sql, s.params);
    if (const DbResult opened = q.open(); !opened) {
        qWarning("lookup %s: %s", qPrintable(s.id), qPrintable(opened.failure().engineText));
        return opened;
    }
    for (const QVariantList &row : q.rows()) {
        QStringList r;
        r.reserve(row.size());
        // Null is tested first because Money::fromDb reads it as zero, and an unset price would
        // show as 0.00 instead of an empty cell. A price stored as 6000 units comes out as 0.60,
        // one of 3456 units as 0.3456.
        for (int i = 0; i < row.size(); ++i)
            r << (s.priceColumns.contains(i) && !row[i].isNull() ? Money::fromDb(row[i]).toPriceText() : row[i].toString());
        *rows << r;
    }
    return {};
}

QString failureText(const LookupSource &, const DbResult &result)
{
    return QStringLiteral("无法读取下拉列表的内容：") + result.message();
}

QList<QStringList> readOrReport(const LookupSource &source)
{
    QList<QStringList> rows;
    // After a failure the returned list is empty, just as for a table without rows; a caller that
    // must tell the two apart has to use read().
    if (const DbResult r = read(source, &rows); !r)
        Ui::prompt().message(failureText(source, r), QString(), Prompt::Icon::Error);
    return rows;
}

} // namespace Lookups
