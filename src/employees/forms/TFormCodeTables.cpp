/*
 * Builds the screens of four code tables. For each one a free function returns a
 * TableScreen::Layout with the table, grid columns, buttons and, for some, a text about entries in
 * use, and the constructor passes it to the base class. Two constructors add what the layout does
 * not carry: TFormGwgz repaints after a lookup, and TFormMzdm locks its dataset and adds an export
 * button.
 */
#include "TFormCodeTables.h"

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

TableScreen::Layout post()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormGwgz");
    s.caption = QStringLiteral("岗位工种设置");
    s.table = QStringLiteral("gwgz");
    // One source serves both gx columns below, so the code chosen and the name shown come from the
    // same process list.
    const LookupSource workproc = Lookups::commonProcesses();
    // The field gx appears twice: the first column sets the code from a two-column list, the
    // second is read-only and shows the name for that same code.
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("编号"), 3),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("名称"), 18),
                 GridColumn::text(QStringLiteral("gx"), QStringLiteral("对应工序代码"), 30)
                     .keyLookup(workproc, {QStringLiteral("工序代码"), QStringLiteral("工序名称")}),
                 GridColumn::text(QStringLiteral("gx"), QStringLiteral("工序名称"), 31).lookup(workproc).ro()};
    s.buttons = CodeButtons;
    s.exportButton = false;
    return s;
}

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

TableScreen::Layout ethnic()
{
    TableScreen::Layout s;
    s.objectName = QStringLiteral("FormMzdm");
    s.caption = QStringLiteral("民族代码表");
    s.table = QStringLiteral("mz");
    s.columns = {GridColumn::text(QStringLiteral("id"), QStringLiteral("代码"), 6).ro(),
                 GridColumn::text(QStringLiteral("name"), QStringLiteral("民族"), 12).ro()};
    s.buttons = DBNavigator::Moves | DBNavigator::Locate | DBNavigator::Search;
    // Off in the layout because the TFormMzdm constructor adds an export button with its own title
    // and file name.
    s.exportButton = false;
    return s;
}

} // namespace

TFormBank::TFormBank(QWidget *parent) : TableScreen(bank(), parent) {}

TFormGwgz::TFormGwgz(QWidget *parent) : TableScreen(post(), parent)
{
    // The looked-up process name follows the chosen code at once.
    connect(pane->grid->gridModel(), &GridModel::lookupChosen, this, [this] { pane->grid->viewport()->update(); });
}

TFormJg::TFormJg(QWidget *parent) : TableScreen(nativePlace(), parent) {}

TFormMzdm::TFormMzdm(QWidget *parent) : TableScreen(ethnic(), parent)
{
    // ro() marks only the two grid columns; this makes the dataset behind them read-only too.
    ds.setReadOnly(true);
    // The export is named after the caption followed by ".xls", as the list always was.
    pane->addExportButton(windowTitle(), windowTitle() + QStringLiteral(".xls"));
}
