/*
 * Describes the jg table as a two-column code list and hands that description to TableScreen.
 */
#include "TFormJg.h"

namespace {

constexpr DBNavigator::Buttons CodeButtons = DBNavigator::All;

TableScreen::Layout nativePlace()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormJg");
    s.caption = QStringLiteral("籍贯代码表设置");
    s.table = QStringLiteral("jg");
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("编号"), 6),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"), 20)};
    s.buttons = CodeButtons;
    s.exportButton = false;
    s.inUseText = QStringLiteral("如果存在这个籍贯的职工，那么这个籍贯就不能被删除！");
    return s;
}

} // namespace

// nativePlace() is a free function, so it can run before the base class is constructed.
TFormJg::TFormJg(QWidget *parent) : TableScreen(nativePlace(), parent) {}
