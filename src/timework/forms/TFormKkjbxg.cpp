/*
 * Wraps a WorkRecordList over the operator's deduction and overtime records in a plain widget.
 * makeList describes the view, columns and options, and the list then does the loading, editing
 * and deleting. Members ds and pane refer into the list and live no longer than it does.
 */
#include "TFormKkjbxg.h"

#include "datastore/AppContext.h"
#include "timework/WorkEntry.h"

#include <QVBoxLayout>

// Member order matters: makeList runs before ds and pane are bound to the list it returns.
TFormKkjbxg::TFormKkjbxg(QWidget *parent) : QWidget(parent), list(makeList()), ds(list->ds), pane(list->pane)
{
    setObjectName(QStringLiteral("FormKkjbxg"));
    setWindowTitle(QStringLiteral("扣款加班修改"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    (new QVBoxLayout(this))->addWidget(list);
    resize(1000, 560);
}

WorkRecordList *TFormKkjbxg::makeList()
{
    WorkRecordList::Layout s;
    s.view = QStringLiteral("v_kkjb");
    s.table = QStringLiteral("kkjb");
    s.condition = WorkEntry::deductionCondition(Globals().operatorName);
    // Columns marked ro are shown but not typed into; workshop, amount, remark and work date
    // remain open for correction.
    s.columns = {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8).ro(),
                 GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).ro(),
                 GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 10).lookup(Lookups::workshopNames()),
                 GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 10).as(GridColumn::Kind::Money),
                 GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool).ro(),
                 GridColumn::text(QStringLiteral("备注"), QStringLiteral("备注"), 20),
                 GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8).ro(),
                 GridColumn::text(QStringLiteral("工作日期"), QStringLiteral("工作日期"), 10).as(GridColumn::Kind::Date),
                 GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime).ro()};
    s.title = QStringLiteral("扣款加班修改");
    s.exportCaption = QStringLiteral("输出到excel");
    // Puts the delete action in the grid's right-click menu as well as on the toolbar.
    // confirmDelete keeps its default of false, so this list asks no question before deleting.
    s.deleteInContextMenu = true;
    s.hint = QStringLiteral("提示：双击备注字段可以编辑备注。");
    s.askFilter = true;
    return new WorkRecordList(s, this);
}
