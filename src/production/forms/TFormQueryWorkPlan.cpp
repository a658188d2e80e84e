/*
 * Searches production plans and shows the chosen one in detail. A query fills the grid of plan
 * numbers on the left; moving in that grid runs showPlan, which loads the plan's lines and its
 * heading on the right. From a line the user can open the completion panel below the grid or, in a
 * dialog, the work amount sheet. The two data sets, result and lines, carry the current plan and
 * the current line that the other methods work from.
 */
#include "TFormQueryWorkPlan.h"
#include "widgets/DateField.h"

#include "TFormOrderFormWorkAmount.h"

#include "PlanProgressPanel.h"

#include "datastore/DataModule1.h"
#include "datastore/Prompt.h"
#include "datastore/Uglobal.h"
#include "production/PlanRules.h"
#include "production/TPlan.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include "widgets/DateField.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TFormQueryWorkPlan::TFormQueryWorkPlan(QWidget *parent)
    : QWidget(parent), result(TDataModule1::ADOConnection1), lines(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormQueryWorkPlan"));
    setWindowTitle(QStringLiteral("生产计划查询"));
    // The layout is built first and put in place at the end. Its editors already have this form as
    // parent, so they do not depend on the layout for their ownership.
    QLayout *cond = conditions();
    resultGrid = new DataGrid(this);
    resultGrid->setObjectName(QStringLiteral("GridResult"));
    resultGrid->setDataSet(&result, {GridColumn::text(QStringLiteral("计划编号"), QStringLiteral("计划编号"), 14)});
    // An invalid QColor stands for a row without a colour of its own.
    resultGrid->setRowColour([this](int row) { return planRed(row) ? QColor(Qt::red) : QColor(); });
    connect(&result, &DataSet::currentRowChanged, this, &TFormQueryWorkPlan::showPlan);
    header = new QLabel(this);
    header->setObjectName(QStringLiteral("LabelHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setMinimumHeight(60);
    // Creates lineGrid and progress, so it has to run before both are added to the layout below.
    makeLineGrid();

    auto *rightBox = new QWidget(this);
    auto *rl = new QVBoxLayout(rightBox);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(header);
    rl->addWidget(lineGrid, 1);
    rl->addWidget(progress);
    auto *split = new QSplitter(this);
    split->addWidget(resultGrid);
    split->addWidget(rightBox);
    split->setStretchFactor(1, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(cond);
    l->addWidget(split, 1);
    resize(1000, 600);
}

QLayout *TFormQueryWorkPlan::conditions()
{
    plan = new LookupEdit(this);
    plan->setObjectName(QStringLiteral("LookupPlan"));
    // Text that is not in the list is accepted too, which is why BtnQueryClick reads text() and
    // not the key.
    plan->setAcceptFreeText(true);
    plan->setSource(Lookups::plans(), {}, 0, 0);
    product = new LookupEdit(this);
    product->setObjectName(QStringLiteral("LookupProduct"));
    product->setAcceptFreeText(true);
    product->setSource(Lookups::productsWithPrice(), {}, 0, 0);
    useDates = new QCheckBox(QStringLiteral("日期"), this);
    useDates->setObjectName(QStringLiteral("CheckDate"));
    // Typed dates (20240305, 2024-3-5), a calendar on Alt+Down; never empty.
    from = new DateField(this);
    from->setObjectName(QStringLiteral("DateFrom"));
    to = new DateField(this);
    to->setObjectName(QStringLiteral("DateTo"));
    for (DateField *d : {from, to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setRequired(true);
        d->setDate(QDate::currentDate());
    }
    finished = new QCheckBox(QStringLiteral("完成"), this);
    finished->setObjectName(QStringLiteral("CheckFinished"));
    auto *query = new QPushButton(QStringLiteral("查询&Q"), this);
    query->setObjectName(QStringLiteral("BtnQuery"));
    auto *clear = new QPushButton(QStringLiteral("清屏&"), this);
    clear->setObjectName(QStringLiteral("BtnClear"));
    connect(query, &QPushButton::clicked, this, &TFormQueryWorkPlan::BtnQueryClick);
    connect(clear, &QPushButton::clicked, this, &TFormQueryWorkPlan::BtnClearClick);

    auto *cond = new QGridLayout;
    cond->addWidget(new QLabel(QStringLiteral("计划编号"), this), 0, 0);
    cond->addWidget(plan, 0, 1);
    cond->addWidget(new QLabel(QStringLiteral("产品代码"), this), 0, 2);
    cond->addWidget(product, 0, 3);
    cond->addWidget(useDates, 1, 0);
    auto *range = new QHBoxLayout;
    range->addWidget(from);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(to);
    cond->addLayout(range, 1, 1);
    cond->addWidget(finished, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(query);
    buttons->addWidget(clear);
    cond->addLayout(buttons, 1, 3);
    return cond;
}

// Sets up the grid of plan lines together with the completion panel that belongs to it. The
// product code is bound twice, once as it stands and once through a lookup that shows the name.
// Double-click and the context menu both open the panel through toggleDetail.
void TFormQueryWorkPlan::makeLineGrid()
{
    lineGrid = new DataGrid(this);
    lineGrid->setObjectName(QStringLiteral("GridLines"));
    lines.setQuery(PlanRules::linesOf(QString()));
    lineGrid->setDataSet(&lines,
                         {GridColumn::text(QStringLiteral("id"), QStringLiteral("计划编号"), 12),
                          GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("品名代码"), 10),
                          GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("品名"), 14).lookup(Lookups::productNames()),
                          GridColumn::text(QStringLiteral("amount"), QStringLiteral("计划数量"), 10).as(GridColumn::Kind::Number),
                          GridColumn::text(QStringLiteral("memo"), QStringLiteral("备注"), 16),
                          GridColumn::text(QStringLiteral("finished"), QStringLiteral("完成"), 5).as(GridColumn::Kind::Bool),
                          GridColumn::text(QStringLiteral("makedate"), QStringLiteral("制订日期"), 18).as(GridColumn::Kind::DateTime)});
    // Finished lines are red here, the same colour planRed gives to plans in the left grid.
    lineGrid->setRowColour([this](int row) {
        return lines.value(row, QStringLiteral("finished")).toBool() ? QColor(Qt::red) : QColor();
    });
    progress = new PlanProgressPanel(QStringLiteral("生产计划完成情况"), this);
    // Called with the row whose detail is opened. This show is the panel's own method with plan
    // and product, not QWidget::show.
    lineGrid->setDetailPanel(progress, [this](int row) {
        progress->show(lines.value(row, QStringLiteral("id")).toString(), lines.value(row, QStringLiteral("pmdm")).toString());
    });
    connect(lineGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &ix) { lineGrid->toggleDetail(ix.row()); });
    lineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lineGrid, &QWidget::customContextMenuRequested, this, &TFormQueryWorkPlan::lineMenu);
}

void TFormQueryWorkPlan::lineMenu(const QPoint &pos)
{
    QMenu menu;
    QAction *sheet = menu.addAction(QStringLiteral("工作量一览表"));
    QAction *expand = menu.addAction(QStringLiteral("完成情况"));
    // The position of a context menu request on a scroll area is relative to its viewport, so it
    // is mapped from there. Closing the menu without a choice gives null, and neither branch runs.
    QAction *chosen = menu.exec(lineGrid->viewport()->mapToGlobal(pos));
    // Both actions work on the current row of lines, not on a row worked out from pos. With no
    // current row nothing happens.
    if (chosen == sheet && lines.currentRow() >= 0) {
        // The sheet of the chosen line, modally.
        QDialog dialog(this);
        auto *w = new TFormOrderFormWorkAmount(&dialog);
        // These three must be set before the dialog is shown, because the form reads them in its
        // first show event and then chooses and queries the line by itself.
        w->beUsed = true;
        w->jhbm = lines.value(lines.currentRow(), QStringLiteral("id")).toString();
        w->pmdm = lines.value(lines.currentRow(), QStringLiteral("pmdm")).toString();
        dialog.setWindowTitle(w->windowTitle());
        auto *dl = new QVBoxLayout(&dialog);
        dl->addWidget(w);
        // Takes over the size the form gave itself in its constructor, 960 by 600. The form is a
        // child of the dialog and is destroyed with it at the end of this branch.
        dialog.resize(w->size());
        dialog.exec();
    } else if (chosen == expand && lines.currentRow() >= 0) {
        lineGrid->toggleDetail(lines.currentRow());
    }
}

void TFormQueryWorkPlan::BtnQueryClick()
{
    Ui::BusyCursor busy;
    // Runs before the plans are read, so that any change it makes is already in the rows shown.
    RewriteAllCompletion();
    // Dropped before the new rows are coloured, since planRed answers from this object.
    m_planDone.clear();
    PlanRules::Query q;
    q.planId = plan->text().trimmed();
    q.productCode = product->text().trimmed();
    // The two dates are passed in any case; this flag tells whether they are meant to count.
    q.useDates = useDates->isChecked();
    q.from = from->date();
    q.to = to->date();
    q.finished = finished->isChecked();
    QVariantList params;
    result.setQuery(PlanRules::querySql(q, &params), params);
    if (!result.open()) {
        // The normal cursor comes back before the message waits for the user.
        busy.release();
        Ui::prompt().message(QStringLiteral("查询出错!") + result.lastError());
        return;
    }
    // Called directly, so that lines and heading fit the new result even if the user does not move
    // in the grid.
    showPlan();
}

void TFormQueryWorkPlan::BtnClearClick()
{
    plan->setKey(QString());
    product->setKey(QString());
    useDates->setChecked(false);
    finished->setChecked(false);
    // result goes first: showPlan is tied to its current row and opens lines and fills the
    // heading, so closing and clearing those afterwards leaves them empty in any case. The two
    // dates keep their values.
    result.close();
    lines.close();
    header->clear();
    progress->hide();
}

// Brings the right side in step with the current plan: its lines are queried again by plan number,
// and the heading is rebuilt from PlanRules::head. If no heading is found, the label is emptied so
// that it does not keep the previous plan's text.
void TFormQueryWorkPlan::showPlan()
{
    const QString id = result.fieldValue(QStringLiteral("计划编号")).toString();
    lines.setQuery(PlanRules::linesOf(id));
    lines.open();
    if (PlanRules::PlanHead h; PlanRules::head(id, &h))
        header->setText(QStringLiteral("编号: %1    部门: %2    日期: %3\n备注: %4    完成: %5")
                            .arg(h.id, h.department, h.date, h.remark, h.finished ? QStringLiteral("是") : QStringLiteral("否")));
    else
        header->clear();
}

// Decides the colour of a row in the left grid by asking m_planDone about that row's plan number.
bool TFormQueryWorkPlan::planRed(int row) const
{
    return m_planDone.isEnd(result.value(row, QStringLiteral("计划编号")).toString());
}
