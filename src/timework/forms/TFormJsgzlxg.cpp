/*
 * Wraps a WorkRecordList over the time-work records in a dialog, either all that the operator's
 * condition admits or just today's. The work of showing, editing and deleting is left to the list;
 * makeList only describes its view, table, columns and options. Members ds and pane are shortcuts
 * into that list.
 */
#include "TFormJsgzlxg.h"

#include "datastore/AppContext.h"
#include "timework/WorkEntry.h"

#include <QVBoxLayout>

// The list must be built first, since ds and pane are taken from it; the member order in the class
// ensures this. The QDialog base already exists by then, so makeList can use this as the parent.
TFormJsgzlxg::TFormJsgzlxg(bool todayOnly, QWidget *parent)
    : QDialog(parent), list(makeList(todayOnly)), ds(list->ds), pane(list->pane)
{
    setObjectName(QStringLiteral("FormJsgzlxg"));
    setWindowTitle(QStringLiteral("计时工作量修改"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    setWindowFlag(Qt::Dialog, false);
    (new QVBoxLayout(this))->addWidget(list);
    resize(1000, 560);
}

WorkRecordList *TFormJsgzlxg::makeList(bool todayOnly)
{
    WorkRecordList::Layout s;
    // Rows are read through the view, while deletions go to the table named next.
    s.view = QStringLiteral("v_jsgzl");
    s.table = QStringLiteral("jsgzl");
    s.condition = WorkEntry::timeWorkCondition(Globals().operatorName, todayOnly);
    s.columns = {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8).ro(),
                 GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8).ro(),
                 GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间"), 10).lookup(Lookups::workshopNames()),
                 GridColumn::text(QStringLiteral("工作小时数"), QStringLiteral("工作小时数"), 8).as(GridColumn::Kind::Number),
                 GridColumn::text(QStringLiteral("小时工资"), QStringLiteral("小时工资"), 8).as(GridColumn::Kind::Money),
                 GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool).ro(),
                 GridColumn::text(QStringLiteral("备注"), QStringLiteral("备注"), 16),
                 GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8).ro(),
                 GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date),
                 GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime).ro()};
    s.title = QStringLiteral("计时工作量修改");
    s.exportCaption = QStringLiteral("输出到xls");
    s.deleteName = "Action2";
    s.confirmDelete = true;
    // Today's rows are few enough to show at once; the filter dialog is offered only for the full
    // list.
    s.askFilter = !todayOnly;
    return new WorkRecordList(s, this);
}
