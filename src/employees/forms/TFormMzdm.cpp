#include "TFormMzdm.h"

namespace {

TableScreen::Layout ethnic()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormMzdm");
    s.caption = QStringLiteral("民族代码表");
    s.table = QStringLiteral("mz");
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("代码"), 6).ro(),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("民族"), 12).ro()};
    s.buttons = DBNavigator::Moves | DBNavigator::Locate | DBNavigator::Search;
    s.exportButton = false;
    return s;
}

} // namespace

TFormMzdm::TFormMzdm(QWidget *parent) : TableScreen(ethnic(), parent)
{
    ds.setReadOnly(true);
    // The export is named after the caption followed by ".xls", as the list always was.
    pane->addExportButton(windowTitle(), windowTitle() + QStringLiteral(".xls"));
}
