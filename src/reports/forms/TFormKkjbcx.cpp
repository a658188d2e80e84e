/*
 * Configures the query of deductions and overtime by data alone; QueryScreen does the reading and
 * the display.
 */
#include "TFormKkjbcx.h"

#include "reports/ReportLists.h"

using K = GridColumn::Kind;

// Both dates are shown as plain dates, where the piece-work and time-work queries use date and
// time. 金额 and 有效标志 are grid columns but are left out of the field list.
TFormKkjbcx::TFormKkjbcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormKkjbcx"), QStringLiteral("扣款加班查询"), ReportLists::deductions(),
                   {column(QStringLiteral("职工编号"), 10), column(QStringLiteral("姓名"), 8), column(QStringLiteral("车间代码"), 7),
                    column(QStringLiteral("金额"), 9, K::Money), column(QStringLiteral("有效标志"), 7, K::Bool), column(QStringLiteral("备注"), 13),
                    column(QStringLiteral("操作人"), 8), column(QStringLiteral("工作日期"), 10, K::Date),
                    column(QStringLiteral("录入日期"), 10, K::Date)},
                   {QStringLiteral("工作日期"), QStringLiteral("职工编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"),
                    QStringLiteral("备注"), QStringLiteral("操作人"), QStringLiteral("录入日期")},
                   {QStringLiteral("excel")}},
                  parent)
{
}
