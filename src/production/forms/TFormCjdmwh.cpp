/*
 * Describes the workshop table chejian to TableScreen, which does the showing and editing; this
 * class adds no behaviour of its own.
 */
#include "TFormCjdmwh.h"

namespace {
// A free function because it runs before the base class is constructed, when members of the object
// cannot be used yet.
TableScreen::Layout screenLayout()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormCjdmwh");
    s.caption = QStringLiteral("加工车间设置");
    s.table = QStringLiteral("chejian");
    s.columns = {GridColumn::text(QStringLiteral("dm"), QStringLiteral("代码"), 6),
                 GridColumn::text(QStringLiteral("mc"), QStringLiteral("名称"), 20),
                 GridColumn::text(QStringLiteral("fzr"), QStringLiteral("负责人"), 10),
                 GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), 30)};
    s.status = QStringLiteral("操作提示:按tab键到表格下一个栏目;加号增加;减号删除;对号保存;叉号取消.");
    s.inUseText = QStringLiteral("如果该车间内存在职工，是不能删除的，否则会造成职工存在于不存在的车间中!");
    return s;
}
} // namespace

TFormCjdmwh::TFormCjdmwh(QWidget *parent) : TableScreen(screenLayout(), parent) {}
