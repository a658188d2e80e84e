/*
 * Lets an operator correct or delete their own piece-work records that have not yet been paid. One
 * read-only DataSet over the view feeds the grid, and changes go through PieceRecordActions
 * instead of being typed into cells. The footer sums quantity and amount, so the handlers here
 * that can change the shown rows finish by recomputing it. When asked to, the form offers a filter
 * dialog as it first appears.
 */
#include "TFormJjgzlxg.h"

#include "piecework/PieceCorrection.h"

#include "datastore/LookupCatalogue.h"

#include "PieceRecordActions.h"

#include "datastore/AppContext.h"
#include "datastore/DataModule1.h"
#include "widgets/GridDialogs.h"
#include "widgets/GridPane.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFormJjgzlxg::TFormJjgzlxg(QWidget *parent) : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormJjgzlxg"));
    setWindowTitle(QStringLiteral("计件工作量修改"));
    setProperty("opensMaximised", true);   // inside the main window, maximised
    {
        // The first name found for a code wins. insert() would replace an earlier entry, so with
        // two rows for code 01 the test keeps the name from the first. The names are read once,
        // when the form is built.
        for (const QStringList &p : Lookups::readOrReport(Lookups::processNames()))
            if (!m_processNames.contains(p.value(0)))
                m_processNames.insert(p.value(0), p.value(1));
    }
    ds.setTable(QStringLiteral("v_jjgzl"), {QStringLiteral("流水号")});
    ds.setReadOnly(true);
    // The operator is taken at construction; the condition is not set again later in this form.
    ds.setCondition(PieceCorrection::operatorsUnpaid(Globals().operatorName));
    PieceCorrection::sortThroughEmployees(ds);
    GridColumn processName = GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序名称"), 10);
    // Turns the process code of the row into its name from the map read above. A code without an
    // entry gives an empty cell. The lambda captures the form, whose map and DataSet it reads at
    // each call.
    processName.compute = [this](int row) { return m_processNames.value(ds.value(row, QStringLiteral("工序代码")).toString()); };
    processName.label(QStringLiteral("合计"));
    // The column is bound to the code but shows the name, so sorting by the field would put the
    // visible names in an order that looks random.
    processName.sortable = false;
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("职工编号"), QStringLiteral("职工编号"), 8),
                         GridColumn::text(QStringLiteral("姓名"), QStringLiteral("姓名"), 8),
                         GridColumn::text(QStringLiteral("车间代码"), QStringLiteral("车间名称"), 10)
                             .lookup(Lookups::workshopNames()),
                         GridColumn::text(QStringLiteral("生产计划代码"), QStringLiteral("生产计划代码"), 10),
                         GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("产品名称"), 12)
                             .lookup(Lookups::productNames()),
                         GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 8),
                         GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 8),
                         processName,
                         GridColumn::text(QStringLiteral("数量"), QStringLiteral("数量"), 8).as(GridColumn::Kind::Number).sum(),
                         GridColumn::text(QStringLiteral("单价"), QStringLiteral("单价"), 8).as(GridColumn::Kind::Money),
                         GridColumn::text(QStringLiteral("金额"), QStringLiteral("金额"), 10).as(GridColumn::Kind::Money).sum(),
                         GridColumn::text(QStringLiteral("有效标志"), QStringLiteral("有效标志"), 6).as(GridColumn::Kind::Bool),
                         GridColumn::text(QStringLiteral("操作人"), QStringLiteral("操作人"), 8),
                         GridColumn::text(QStringLiteral("加工日期"), QStringLiteral("加工日期"), 10).as(GridColumn::Kind::Date),
                         GridColumn::text(QStringLiteral("录入日期"), QStringLiteral("录入日期"), 16).as(GridColumn::Kind::DateTime)},
                        DBNavigator::Moves | DBNavigator::Refresh | DBNavigator::Tools, QStringLiteral("wwDBGrid1"), this);
    // Opened once the grid has named its footer sums, so the count reads them in its one pass.
    ds.open();
    // Deletion works on the marked rows; a correction takes the DataSet's current row.
    pane->grid->setMultiSelect(true);
    // A click on a title sorts by it: descending first, then each click turns the order.
    pane->grid->setSortRule(SortToggler::Rule::SharedFlag, true);
    pane->addExportButton(windowTitle(), windowTitle(), QStringLiteral("输出到excel"));
    QAction *navDelete = pane->nav->addCustom(QStringLiteral("ActionDel"), QStringLiteral("删除"), QStringLiteral("删除选中的记录"));
    // The navigator's entry and the button below share one handler, so the footer is recomputed
    // either way.
    connect(navDelete, &QAction::triggered, this, &TFormJjgzlxg::BtnDeleteClick);
    connect(pane->grid, &DataGrid::rowDoubleClicked, this, [this](int) { BtnUpdateClick(); });

    auto *del = new QPushButton(QStringLiteral("删除&D"), this);
    del->setObjectName(QStringLiteral("BtnDelete"));
    auto *update = new QPushButton(QStringLiteral("修改&U"), this);
    update->setObjectName(QStringLiteral("BtnUpdate"));
    auto *totals = new QPushButton(QStringLiteral("重新计算合计数"), this);
    totals->setObjectName(QStringLiteral("BtnTotals"));
    connect(del, &QPushButton::clicked, this, &TFormJjgzlxg::BtnDeleteClick);
    connect(update, &QPushButton::clicked, this, &TFormJjgzlxg::BtnUpdateClick);
    connect(totals, &QPushButton::clicked, this, &TFormJjgzlxg::RecomputeTotals);
    status = new QLabel(QStringLiteral("提示：按住Shift键或者Ctrl键可以多选；点击表格标题可以排序。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(del);
    buttons->addWidget(update);
    buttons->addWidget(totals);
    buttons->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane, 1);
    l->addLayout(buttons);
    l->addWidget(status);
    RecomputeTotals();
    resize(1100, 600);
}

// Offers the filter dialog when askFilterOnShow is set. A widget is shown again after being
// hidden, so the flag is cleared before the dialog is scheduled and the question does not return
// each time.
void TFormJjgzlxg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!askFilterOnShow)
        return;
    askFilterOnShow = false;
    // A zero timer runs the dialog from the event loop once this show event has returned, because
    // exec() would otherwise block inside it before the form is fully on screen. With the form as
    // context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        FilterDialog f(pane->grid, QStringLiteral("万能查询:请录入查找条件"), this);
        f.exec();
        // Recomputed whether the dialog was accepted or cancelled, since its result is not
        // examined.
        RecomputeTotals();
    });
}

// Hands the marked rows to the shared deletion and then recomputes the footer, even if nothing was
// deleted.
void TFormJjgzlxg::BtnDeleteClick()
{
    PieceRecordActions::deleteSelected(pane, false);
    RecomputeTotals();
}

// Opens the correction for the current row. A changed quantity or amount alters the sums, so the
// footer follows at once.
void TFormJjgzlxg::BtnUpdateClick()
{
    PieceRecordActions::correctCurrent(&ds, this);
    RecomputeTotals();
}

// The one place where the footer is renewed: the constructor, the filter, both handlers above and
// the 重新计算合计数 button all come here.
void TFormJjgzlxg::RecomputeTotals() { pane->grid->refreshFooter(); }
