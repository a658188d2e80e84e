/*
 * Describes the gwgz table as a code list in which the field gx appears twice, once to choose a
 * process code and once to show its name, and repaints the grid when a choice is made.
 */
#include "TFormGwgz.h"

namespace {

constexpr DBNavigator::Buttons CodeButtons = DBNavigator::All;

TableScreen::Layout post()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormGwgz");
    s.caption = QStringLiteral("岗位工种设置");
    s.table = QStringLiteral("gwgz");
    // Shared by both gx columns, so the code chosen and the name shown come from the same list.
    const LookupSource workproc = Lookups::commonProcesses();
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("编号"), 3),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"), 18),
                 GridColumn::text(QStringLiteral("gx"), QStringLiteral("对应工序代码"), 30)
                     .keyLookup(workproc, {QStringLiteral("工序代码"), QStringLiteral("工序名称")}),
                 GridColumn::text(QStringLiteral("gx"), QStringLiteral("工序名称"), 31).lookup(workproc).ro()};
    s.buttons = CodeButtons;
    s.exportButton = false;
    return s;
}

} // namespace

TFormGwgz::TFormGwgz(QWidget *parent) : TableScreen(post(), parent)
{
    // The looked-up process name follows the chosen code at once.
    connect(pane->grid->gridModel(), &GridModel::lookupChosen, this, [this] { pane->grid->viewport()->update(); });
}
