/*
 * Sets up a screen over the WorkAgeSalary table purely by description: screenLayout() fills in the
 * names, columns and texts, and the TableScreen base receives them.
 */
#include "TFormWorkAgeSalary.h"

namespace {
TableScreen::Layout screenLayout()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormWorkAgeSalary");
    s.caption = QStringLiteral("工龄工资标准维护");
    s.table = QStringLiteral("WorkAgeSalary");
    GridColumn start = GridColumn::text(QStringLiteral("StartWorkAge"), QStringLiteral("起始工龄"), 10).as(GridColumn::Kind::Number);
    // Work ages are shown as whole numbers, unlike the amount, which is a money column.
    start.decimals = 0;
    GridColumn end = GridColumn::text(QStringLiteral("EndWorkAge"), QStringLiteral("截至工龄"), 10).as(GridColumn::Kind::Number);
    end.decimals = 0;
    s.columns = {start, end, GridColumn::text(QStringLiteral("WorkAgeSalary"), QStringLiteral("金额"), 12).as(GridColumn::Kind::Money)};
    s.status = QStringLiteral("提示:根据此表系统可以自动计算每个人的工龄工资，如果您有这个工资项目的话。");
    s.exportButton = false;
    return s;
}
} // namespace

TFormWorkAgeSalary::TFormWorkAgeSalary(QWidget *parent) : TableScreen(screenLayout(), parent)
{
    // Changing a window flag hides a widget that is already visible, so this is done before the
    // first show.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(520, 420);
}
