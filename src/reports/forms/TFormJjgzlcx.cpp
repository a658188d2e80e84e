/*
 * Configures the piece-work query by data alone: QueryScreen receives the list query, the columns,
 * the field names and the output kind, and nothing is added to its behaviour.
 */
#include "TFormJjgzlcx.h"

#include "reports/ReportLists.h"

using K = GridColumn::Kind;

// The trailing 流水号 is one more setting, which the payout, time-work, deduction and employee
// screens leave at its default; it names the last grid column. No column is summed or counted
// here.
TFormJjgzlcx::TFormJjgzlcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormJjgzlcx"), QStringLiteral("计件工作量查询"), ReportLists::pieceWork(),
                   {column(QStringLiteral("职工编号"), 15), column(QStringLiteral("姓名"), 8), column(QStringLiteral("品名代码"), 20),
                    column(QStringLiteral("品名"), 20), column(QStringLiteral("车间代码"), 7), column(QStringLiteral("数量"), 10, K::Number),
                    column(QStringLiteral("单价"), 14, K::Money), column(QStringLiteral("金额"), 10, K::Money),
                    column(QStringLiteral("有效标志"), 7, K::Bool), column(QStringLiteral("加工日期"), 20, K::DateTime),
                    column(QStringLiteral("录入日期"), 19, K::DateTime), column(QStringLiteral("操作人"), 8),
                    column(QStringLiteral("流水号"), 10, K::Number)},
                   {QStringLiteral("加工日期"), QStringLiteral("车间代码"), QStringLiteral("录入日期"), QStringLiteral("职工编号"),
                    QStringLiteral("姓名"), QStringLiteral("品名代码"), QStringLiteral("操作人")},
                   {QStringLiteral("excel")},
                   QStringLiteral("流水号")},
                  parent)
{
}
