#include "SetupGuide.h"

#include "datastore/DataModule1.h"
#include "datastore/SqlStatement.h"


namespace SetupGuide {

namespace {

int countOf(const QString &sql)
{
    SqlStatement q(TDataModule1::ADOConnection1);
    q.setSql(sql);
    return q.open() && !q.eof() ? q.value(0).toInt() : -1;
}

} // namespace

QList<Step> steps()
{
    // The counts are the step's own records: a company name, workshops, common
    // processes, products with their priced processes, employees at work,
    // plans, piece-work records, pay-out batches.
    QList<Step> out = {
        {QStringLiteral("公司信息"), QStringLiteral("ActionCompany"), QStringLiteral("公司的名称、地址和负责人，印在报表和工资表上。"),
         // The shipped row holds the placeholder name 本公司 and nothing else: not yet entered.
         countOf(QStringLiteral("select count(*) from company where trim(coalesce(name, '')) not in ('', '本公司') "
                                "or trim(coalesce(address, '')) <> '' or trim(coalesce(tel, '')) <> '' "
                                "or trim(coalesce(manager, '')) <> ''"))},
        {QStringLiteral("加工车间"), QStringLiteral("ActionCjdmwh"), QStringLiteral("工厂的车间（班组）；职工、计划和工作量都按车间统计。"),
         countOf(QStringLiteral("select count(*) from chejian"))},
        {QStringLiteral("常用工序"), QStringLiteral("ActionCygxsz"), QStringLiteral("各产品都用得到的工序和参考工价，设置产品工序时直接选用。"),
         countOf(QStringLiteral("select count(*) from workproc"))},
        {QStringLiteral("产品及工序工价"), QStringLiteral("ActionCpgxsz"), QStringLiteral("每个产品的工序和每道工序的工价，计件工资按它计价。"),
         countOf(QStringLiteral("select count(distinct pmdm) from pmgx"))},
        {QStringLiteral("职工"), QStringLiteral("ActionZgjbqkwh"), QStringLiteral("职工的编号、姓名、车间和工资资料。"),
         countOf(QStringLiteral("select count(*) from zgqk"))},
        {QStringLiteral("生产计划"), QStringLiteral("ActionMakePlan"), QStringLiteral("每个计划要做的产品和数量；录入的工作量按计划核对。"),
         countOf(QStringLiteral("select count(*) from plan"))},
        {QStringLiteral("计件工作量录入"), QStringLiteral("ActionJjgzllr"), QStringLiteral("每天录入谁做了哪道工序多少件，程序按工价计算金额。"),
         countOf(QStringLiteral("select count(*) from jjgzl"))},
        {QStringLiteral("工资发放预算"), QStringLiteral("ActionGzffys"), QStringLiteral("发放前核对每人应发多少，不改变任何数据。"), -1},
        {QStringLiteral("计件类工资发放"), QStringLiteral("ActionGzff"), QStringLiteral("按批次发放计件类工资；发放过的工作量不能再修改。"),
         countOf(QStringLiteral("select count(distinct pc) from sfgzb"))},
    };
    // A count that could not be read counts as nothing done.
    for (Step &s : out)
        if (s.action != QLatin1String("ActionGzffys") && s.count < 0)
            s.count = 0;
    return out;
}

// Tests for exactly 0: an unreadable count is -1 and does not pass for a new account set.
bool isNewAccountSet() { return countOf(QStringLiteral("select count(*) from chejian")) == 0; }

QString statusText(const Step &step)
{
    // The negative case comes first because done() is false for -1 as well. A count of 3 gives
    // 已完成（3） and 0 gives 未完成.
    if (step.count < 0)
        return QStringLiteral("随时可做");
    return step.done() ? QStringLiteral("已完成（%1）").arg(step.count) : QStringLiteral("未完成");
}

} // namespace SetupGuide
