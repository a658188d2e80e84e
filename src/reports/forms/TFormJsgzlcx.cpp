/*
 * Configures the time-work query by data alone, leaving reading and display to QueryScreen. The
 * description is positional: name, caption, list query, columns, field names, output kinds.
 */
#include "TFormJsgzlcx.h"

#include "reports/ReportLists.h"

using K = GridColumn::Kind;

// The field list repeats the ten grid columns in the same order, so a column added to the grid
// needs its own entry there too if this is to stay so. Nothing is totalled.
TFormJsgzlcx::TFormJsgzlcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormJsgzlcx"), QStringLiteral("计时工作量查询"),
                   ReportLists::timeWork(),
                   {column(QStringLiteral("职工编号"), 15), column(QStringLiteral("车间代码"), 3), column(QStringLiteral("姓名"), 8),
                    column(QStringLiteral("工作小时数"), 10, K::Number), column(QStringLiteral("小时工资"), 20, K::Money),
                    column(QStringLiteral("有效标志"), 5, K::Bool), column(QStringLiteral("备注"), 50), column(QStringLiteral("操作人"), 8),
                    column(QStringLiteral("录入日期"), 30, K::DateTime), column(QStringLiteral("加工日期"), 30, K::DateTime)},
                   {QStringLiteral("职工编号"), QStringLiteral("车间代码"), QStringLiteral("姓名"), QStringLiteral("工作小时数"),
                    QStringLiteral("小时工资"), QStringLiteral("有效标志"), QStringLiteral("备注"), QStringLiteral("操作人"),
                    QStringLiteral("录入日期"), QStringLiteral("加工日期")},
                   {QStringLiteral("xls")}},
                  parent)
{
}
