/*
 * Builds a window that lists the operator's unpaid piece work of the day and passes correction and
 * deletion on to PieceRecordActions. The data set is read-only and is opened before the grid is
 * made on it; changes go to the database through those actions, which then reopen it. Each path
 * that reloads the rows ends with refreshFooter, so that the totals match the rows shown.
 */
#include "TFormJjgzldrll.h"

#include "piecework/PieceCorrection.h"

#include "PieceRecordActions.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "widgets/GridPane.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormJjgzldrll::TFormJjgzldrll(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormJjgzldrll"));
    setWindowTitle(QStringLiteral("当日计件工作量浏览"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    // The date is taken once, when the window is built. 刷新 reopens the data set with the same
    // condition, so a window left open past midnight goes on listing the day it was opened.
    const QDate today = QDate::currentDate();
    // 流水号 is the key: the actions read it from a row to find the record to change.
    ds.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    ds.setReadOnly(true);
    ds.setCondition(PieceCorrection::operatorsUnpaidToday(Globals().operatorName, today));
    ds.open();
    // The navigator is given moving, filtering and the record view, and records are changed
    // through the buttons below. 车间代码 and 品名代码 use lookups for their names, and 合计 is set on the
    // column beside the summed 金额.
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8),
                         GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8),
                         GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间代码"), 10)
                             .lookup(Lookups::workshopNames()),
                         GridColumn::text(QStringLiteral("生产计划代码"), QStringLiteral("生产计划代码"), 10),
                         GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 12)
                             .lookup(Lookups::productNames()),
                         GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 8),
                         GridColumn::text(QStringLiteral("数量"), QStringLiteral("完成数量"), 8).as(GridColumn::Kind::Number),
                         GridColumn::text(QStringLiteral("单价"), QStringLiteral("单价"), 8).as(GridColumn::Kind::Money).label(QStringLiteral("合计")),
                         GridColumn::text(QStringLiteral("金额"), QStringLiteral("应发金额"), 10).as(GridColumn::Kind::Money).sum(),
                         GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool),
                         GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8),
                         GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date)},
                        DBNavigator::Moves | DBNavigator::FilterDialog | DBNavigator::RecordView, QStringLiteral("wwDBGrid1"), this);
    // deleteSelected takes the selected rows, so several records can be deleted after one
    // question.
    pane->grid->setMultiSelect(true);
    // A click on a title sorts by it: descending first, then each click turns the order.
    pane->grid->setSortRule(SortToggler::Rule::SharedFlag, true);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("输出到excel"));
    // The clicked row number is dropped, because correctCurrent takes the data set's current row.
    connect(pane->grid, &DataGrid::rowDoubleClicked, this, [this](int) { BtnUpdateClick(); });

    auto *update = new QPushButton(QStringLiteral("修改&U"), this);
    update->setObjectName(QStringLiteral("BtnUpdate"));
    auto *del = new QPushButton(QStringLiteral("删除&D"), this);
    del->setObjectName(QStringLiteral("BtnDelete"));
    auto *refresh = new QPushButton(QStringLiteral("刷新&R"), this);
    refresh->setObjectName(QStringLiteral("BtnRefresh"));
    connect(update, &QPushButton::clicked, this, &TFormJjgzldrll::BtnUpdateClick);
    connect(del, &QPushButton::clicked, this, &TFormJjgzldrll::BtnDeleteClick);
    connect(refresh, &QPushButton::clicked, this, &TFormJjgzldrll::BtnRefreshClick);
    status = new QLabel(QStringLiteral("提示：按住Shift键或者Ctrl键可以多选。点击表格标题可以排序。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(update);
    buttons->addWidget(del);
    buttons->addWidget(refresh);
    buttons->addStretch();
    auto *l = new QVBoxLayout(this);
    // The stretch factor gives the grid the extra height when the window grows.
    l->addWidget(pane, 1);
    l->addLayout(buttons);
    l->addWidget(status);
    pane->grid->refreshFooter();
    resize(1000, 560);
}

void TFormJjgzldrll::BtnUpdateClick()
{
    PieceRecordActions::correctCurrent(&ds, this);
    // correctCurrent knows the data set but not the grid, so the footer is brought up to date
    // here.
    pane->grid->refreshFooter();
}

// false skips the test of 有效标志 in the list: its rows were unpaid when read, and those paid since
// are caught by the delete statement.
void TFormJjgzldrll::BtnDeleteClick() { PieceRecordActions::deleteSelected(pane, false); }

void TFormJjgzldrll::BtnRefreshClick()
{
    ds.close();
    ds.open();
    pane->grid->refreshFooter();
}
