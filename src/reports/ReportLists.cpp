/*
 * Builds SQL text paired with the values for its ? placeholders; no query is run here. The
 * functions share no state, so call order does not matter. Values are listed in placeholder order,
 * and a statement without placeholders gets an empty list.
 */
#include "ReportLists.h"

#include "datastore/SqlDate.h"

#include <QDateTime>

namespace ReportLists {

ListQuery employees()
{
    return {QStringLiteral("select bh as 编号, xm as 姓名, xb as 性别, sr as 出生日期, sfzh as 身份证号, jtzz as 家庭住址, "
                           "gzsj as 聘用时间, gddh as 固定电话, yddh as 移动电话, yb as 邮编, mz as 民族, zt as 状态, "
                           "bz as 备注, cjdm as 车间代码 from zgqk order by bh"),
            {}};
}

ListQuery pieceWork() { return {QStringLiteral("select * from V_jjgzl1"), {}}; }

ListQuery timeWork()
{
    return {QStringLiteral("select 职工编号,姓名,车间代码,工作小时数,小时工资,有效标志,备注,操作人,加工日期,录入日期 from V_jsgzl"), {}};
}

ListQuery deductions() { return {QStringLiteral("select * from v_kkjb"), {}}; }

ListQuery payouts() { return {QStringLiteral("select * from v_sfgzb order by 车间代码,编号"), {}}; }

ListQuery payBatches()
{
    // Coalesce keeps a row with a null part in the total: 100, null and -20 count as 80, where a
    // plain addition gives null and sum() skips the row.
    return {QStringLiteral("select pc, count(bh) as rs, sum(coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0)) as je "
                           "from sfgzb group by pc order by pc desc"),
            {}};
}

ListQuery batchRows(const QVariant &batch)
{
    // Uses the same sum as payBatches, so the hj values of a batch add up to its je.
    return {QStringLiteral("select sfgzb.bh, sfgzb.xm, sfgzb.cjdm, jjgz, jsgz, kkjb, "
                           "coalesce(jjgz, 0) + coalesce(jsgz, 0) + coalesce(kkjb, 0) as hj, '      ' as lqr, pc "
                           "from sfgzb where pc = ?"),
            {batch}};
}

ListQuery batchPieceWork(const QVariant &employeeSerial, const QVariant &batch)
{
    // Nothing is coalesced here: je is null when sl or dj is null.
    return {QStringLiteral("select *, sl * dj as je from jjgzl where zgxh = ? and pc = ?"), {employeeSerial, batch}};
}

ListQuery batchTimeWork(const QVariant &employeeSerial, const QVariant &batch)
{
    return {QStringLiteral("select *, gzsj * xsgz as je from jsgzl where zgxh = ? and pc = ?"), {employeeSerial, batch}};
}

ListQuery batchDeductions(const QVariant &employeeSerial, const QVariant &batch)
{
    return {QStringLiteral("select * from kkjb where zgxh = ? and pc = ?"), {employeeSerial, batch}};
}

ListQuery productStatistic(const QDate &from, const QDate &to, bool unpaidOnly)
{
    // Both ends are inclusive, so equal dates cover that day from 00:00:00 to 23:59:59. The
    // optional condition adds no placeholder, so the two bound values fit either way.
    return {QStringLiteral("select 品名代码,mc as 品名,工序代码,sum(数量) as 数量,sum(金额) as 金额 from v_pmgzl "
                           "where 加工日期 >= ? and 加工日期 <= ?")
                + (unpaidOnly ? QStringLiteral(" and 有效标志 = true") : QString())
                + QStringLiteral(" group by 品名代码,mc,工序代码 order by 品名代码,mc,工序代码"),
            {SqlDate::fromDateTime(QDateTime(from, QTime(0, 0))), SqlDate::fromDateTime(QDateTime(to, QTime(23, 59, 59)))}};
}

ListQuery workshopWages() { return {QStringLiteral("select * from v_cjgz"), {}}; }

} // namespace ReportLists
