/*
 * Describes the bank table as a two-column code list and hands that description to TableScreen.
 */
#include "TFormBank.h"

namespace {

constexpr DBNavigator::Buttons CodeButtons = DBNavigator::All;

TableScreen::Layout bank()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormBank");
    s.caption = QStringLiteral("银行设置");
    s.table = QStringLiteral("bank");
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("编号"), 10),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"), 50)};
    s.buttons = CodeButtons;
    s.exportButton = false;
    s.inUseText = QStringLiteral("如果已经存在职工的开户银行为您所要删除的银行，则不允许删除！");
    return s;
}

} // namespace

// bank() is a free function, so it can run before the base class is constructed.
TFormBank::TFormBank(QWidget *parent) : TableScreen(bank(), parent) {}
