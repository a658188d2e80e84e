/*
 * Configures the query of employee master data by data alone, with QueryScreen doing the work.
 */
#include "TFormZgqkcx.h"

#include "reports/ReportLists.h"

using K = GridColumn::Kind;

// The empty braces are the field list, which this screen leaves empty; they must stay, because the
// values are positional and the output kinds would otherwise move into their place. Three output
// kinds are offered: excel, html and text.
TFormZgqkcx::TFormZgqkcx(QWidget *parent)
    : QueryScreen({QStringLiteral("FormZgqkcx"), QStringLiteral("职工基本情况查询"),
                   ReportLists::employees(),
                   {column(QStringLiteral("编号"), 8), column(QStringLiteral("姓名"), 8), column(QStringLiteral("性别"), 3),
                    column(QStringLiteral("出生日期"), 11, K::Date), column(QStringLiteral("身份证号"), 18), column(QStringLiteral("家庭住址"), 15),
                    column(QStringLiteral("聘用时间"), 10, K::Date), column(QStringLiteral("固定电话"), 12), column(QStringLiteral("移动电话"), 15),
                    column(QStringLiteral("邮编"), 6), column(QStringLiteral("民族"), 6), column(QStringLiteral("状态"), 6),
                    column(QStringLiteral("备注"), 10), column(QStringLiteral("车间代码"), 7)},
                   {},
                   {QStringLiteral("excel"), QStringLiteral("html"), QStringLiteral("text")}},
                  parent)
{
}
