/*
 * Describes the product table pinming, with its unit price, to TableScreen, which does the showing
 * and editing. TFormCpgxsz edits the same table but leaves the price column out.
 */
#include "TFormCpdmwh.h"

namespace {
// The unnamed namespace keeps this function apart from those of the same name in the sibling
// screens when the program is linked.
TableScreen::Layout screenLayout()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormCpdmwh");
    s.caption = QStringLiteral("计件项目设置(计件项目是指直接可以制定价格并用来计算职工工资的同一产品的不同工序或同一工序的不同产品)");
    s.table = QStringLiteral("pinming");
    s.columns = {GridColumn::text(QStringLiteral("dm"), QStringLiteral("代码"), 10),
                 GridColumn::text(QStringLiteral("mc"), QStringLiteral("名称"), 20),
                 GridColumn::text(QStringLiteral("jldw"), QStringLiteral("计量单位"), 8),
                 GridColumn::text(QStringLiteral("dj"), QStringLiteral("单价(元)"), 10).as(GridColumn::Kind::Money),
                 GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), 30)};
    s.status = QStringLiteral("操作提示:按tab键到表格下一个栏目;加号增加;减号删除;对号保存;叉号取消.");
    s.inUseText = QStringLiteral("如果已经录入了这个品名的计件工资，那么就不允许删除了！");
    return s;
}
} // namespace

TFormCpdmwh::TFormCpdmwh(QWidget *parent) : TableScreen(screenLayout(), parent) {}
