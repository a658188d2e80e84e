/*
 * Configures the piece-wage payout query entirely by data: the constructor hands QueryScreen one
 * description with the object name, caption, list query, grid columns, field names and output
 * kinds. The values are positional, so their order has to stay as it is.
 */
#include "TFormGzffcx.h"

#include "reports/ReportLists.h"

using K = GridColumn::Kind;

// The 合计 label, the count on 姓名 and the sums on the money columns belong together as a totals row.
// 领取人 is in the field list although the grid has no column for it.
TFormGzffcx::TFormGzffcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormGzffcx"), QStringLiteral("计件工资发放情况查询"),
                   ReportLists::payouts(),
                   {column(QStringLiteral("编号"), 8).label(QStringLiteral("合计")), column(QStringLiteral("姓名"), 8).count(),
                    column(QStringLiteral("车间代码"), 7), column(QStringLiteral("计件工资"), 10, K::Money).sum(),
                    column(QStringLiteral("计时工资"), 10, K::Money).sum(), column(QStringLiteral("扣款加班"), 10, K::Money).sum(),
                    column(QStringLiteral("合计"), 10, K::Money).sum(), column(QStringLiteral("批次"), 12)},
                   {QStringLiteral("批次"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("车间代码"),
                    QStringLiteral("计件工资"), QStringLiteral("计时工资"), QStringLiteral("扣款加班"), QStringLiteral("合计"),
                    QStringLiteral("领取人")},
                   {QStringLiteral("xls"), QStringLiteral("print")}},
                  parent)
{
}
