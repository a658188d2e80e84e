/*
 * Builds the plan maintenance window from two linked datasets: the rows of workplan follow the
 * current row of plan through the shared id field. Each dataset feeds its own GridPane, and the
 * row colours are computed on demand by planRed() and lineRed(). Completion of whole plans goes
 * through a cache that is emptied whenever either dataset opens again, while single lines are
 * asked directly. Closing the window first has to settle pending edits in both grids.
 */
#include "TFormWorkPlanUpdate.h"

#include "PlanProgressPanel.h"

#include "datastore/DataModule1.h"
#include "production/TPlan.h"
#include "production/TWorkPlan.h"
#include "widgets/GridPane.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TFormWorkPlanUpdate::TFormWorkPlanUpdate(QWidget *parent)
    : QWidget(parent), plans(TDataModule1::ADOConnection1), lines(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormWorkPlanUpdate"));
    setWindowTitle(QStringLiteral("生产计划维护"));
    plans.setTable(QStringLiteral("plan"));
    plans.setSort(QStringLiteral("rq"), Qt::DescendingOrder);
    plans.open();
    // The master is set up and opened first, so the detail has a current plan row to follow when
    // it opens.
    lines.setTable(QStringLiteral("workplan"));
    lines.setMaster(&plans, QStringLiteral("id"), QStringLiteral("id"));
    lines.open();

    // One lookup source serves two columns on the same field dep_id: the first edits the code, the
    // second shows the name read-only.
    const LookupSource workshops = Lookups::workshops();
    left = new GridPane(&plans,
                        {GridColumn::text(QStringLiteral("id"), QStringLiteral("编号"), 12),
                         GridColumn::text(QStringLiteral("rq"), QStringLiteral("日期"), 9),
                         GridColumn::text(QStringLiteral("dep_id"), QStringLiteral("部门编号"), 8)
                             .keyLookup(workshops, {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("负责人"), QStringLiteral("备注")}),
                         GridColumn::text(QStringLiteral("dep_id"), QStringLiteral("部门"), 12).lookup(workshops).ro().noSort(),
                         GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), 20).noSort()},
                        DBNavigator::All, QStringLiteral("wwDBGrid1"), this);
    left->setHeading(QStringLiteral("生产计划"));
    left->grid->setSortRule(SortToggler::Rule::PerColumn);
    // Column 1 is rq, counting from 0; the mark matches the descending sort given to the dataset
    // above, so header and data agree.
    left->grid->gridModel()->setSortMark(1, Qt::DescendingOrder);
    // An invalid QColor() stands for a row without a colour of its own.
    left->grid->setRowColour([this](int row) { return planRed(row) ? QColor(Qt::red) : QColor(); });

    const LookupSource products = Lookups::products();
    right = new GridPane(&lines,
                         {GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("品名代码"), 10)
                              .keyLookup(products, {QStringLiteral("品名代码"), QStringLiteral("品名"), QStringLiteral("计量单位"), QStringLiteral("备注")}),
                          GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("产品名称"), 14).lookup(products).ro(),
                          GridColumn::text(QStringLiteral("amount"), QStringLiteral("计划数量"), 10).as(GridColumn::Kind::Number),
                          GridColumn::text(QStringLiteral("memo"), QStringLiteral("备注"), 20)},
                         DBNavigator::All, QStringLiteral("wwDBGrid2"), this);
    right->setHeading(QStringLiteral("生产计划明细"));
    right->grid->setRowColour([this](int row) { return lineRed(row) ? QColor(Qt::red) : QColor(); });
    progress = new PlanProgressPanel(QStringLiteral("完成情况"), this);
    // The panel needs both the plan id and the product code, because a plan can hold several lines
    // under one id.
    right->grid->setDetailPanel(progress, [this](int row) {
        progress->show(lines.value(row, QStringLiteral("id")).toString(), lines.value(row, QStringLiteral("pmdm")).toString());
    });
    connect(right->nav->addCustom(QStringLiteral("NavExpand"), QStringLiteral("+ 完成情况"), QStringLiteral("展开完成情况")),
            &QAction::triggered, this, &TFormWorkPlanUpdate::toggleProgress);
    // Any reopening of plans or lines drops the remembered completion, otherwise rows would keep
    // the colour of older data. The first open() calls ran before these connections, when the
    // cache was still empty.
    connect(&plans, &DataSet::opened, this, [this] { m_planDone.clear(); });
    connect(&lines, &DataSet::opened, this, [this] { m_planDone.clear(); });

    auto *rightBox = new QWidget(this);
    auto *rl = new QVBoxLayout(rightBox);
    rl->setContentsMargins(0, 0, 0, 0);
    // The grid takes all spare height; the panel below it gets no stretch.
    rl->addWidget(right, 1);
    rl->addWidget(progress);
    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(rightBox);
    auto *status = new QLabel(QStringLiteral("提示：红色表示计划已经完成。"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(split, 1);
    l->addWidget(status);
    resize(1000, 560);
}

bool TFormWorkPlanUpdate::planRed(int row) const
{
    return m_planDone.isEnd(plans.value(row, QStringLiteral("id")).toString());
}

bool TFormWorkPlanUpdate::lineRed(int row) const
{
    // Rebuilds the line from the grid's values and asks IsEnd() on each call; m_planDone is not
    // used here.
    TWorkPlan l;
    l.ID = lines.value(row, QStringLiteral("id")).toString();
    l.Pmdm = lines.value(row, QStringLiteral("pmdm")).toString();
    l.amount = lines.value(row, QStringLiteral("amount")).toDouble();
    return l.IsEnd();
}

void TFormWorkPlanUpdate::toggleProgress()
{
    // Prefers the row already expanded, so a second click acts on that row even if the current row
    // has moved: with row 2 open and row 5 current, row 2 is toggled. Without a current row
    // nothing happens.
    if (lines.currentRow() >= 0)
        right->grid->toggleDetail(right->grid->expandedRow() >= 0 ? right->grid->expandedRow() : lines.currentRow());
}

void TFormWorkPlanUpdate::closeEvent(QCloseEvent *event)
{
    // The lines are settled before their plan. If the right grid refuses, the left one is not
    // tried, and the window stays open with the edit still there.
    if (!right->postOrDrop() || !left->postOrDrop()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
