/*
 * Describes the common process table workproc to TableScreen and then changes how its grid sorts.
 * That change stands in the constructor body because pane belongs to the base class and is there
 * only once the base has been built.
 */
#include "TFormCygxsz.h"

namespace {
// The id column holds the code that TFormCpgxsz looks a common process up by, and ckdj the price
// offered with it.
TableScreen::Layout screenLayout()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormCygxsz");
    s.caption = QStringLiteral("常用工序设置(用途: 1 方便在具体的设置工作; 2 工种对应工序在这里设置)");
    s.table = QStringLiteral("workproc");
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("工序编码"), 12),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"), 24),
                 GridColumn::text(QStringLiteral("ckdj"), QStringLiteral("参考计件单价(元)"), 14).as(GridColumn::Kind::Money)};
    s.status = QStringLiteral("提示：如果小数点打不上，请关闭中文输入法。双击表格标题可以排序.");
    return s;
}
} // namespace

TFormCygxsz::TFormCygxsz(QWidget *parent) : TableScreen(screenLayout(), parent)
{
    // One direction flag for all titles, the first click sorting descending.
    pane->grid->setSortRule(SortToggler::Rule::SharedFlag, true);
}
