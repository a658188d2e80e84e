/*
 * Shows the completion of one plan line by process and marks the rows that have reached their
 * plan. The constructor opens ds with empty keys, so the grid is set up before a line is chosen;
 * show then replaces the query and reopens the same data set.
 */
#include "PlanProgressPanel.h"

#include "production/PlanRules.h"

#include "datastore/DataModule1.h"
#include "widgets/DataGrid.h"

#include <QLabel>
#include <QVBoxLayout>

PlanProgressPanel::PlanProgressPanel(const QString &titleText, QWidget *parent)
    : QWidget(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("PanelProgress"));
    title = new QLabel(titleText, this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("GridProgress"));
    ds.setQuery(PlanRules::progressList(QString(), QString()));
    ds.open();
    grid->setDataSet(&ds, {GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 10),
                           GridColumn::text(QStringLiteral("完成数量"), QStringLiteral("完成数量"), 10).as(GridColumn::Kind::Number),
                           GridColumn::text(QStringLiteral("计划数量"), QStringLiteral("计划数量"), 10).as(GridColumn::Kind::Number),
                           GridColumn::text(QStringLiteral("完成百分比"), QStringLiteral("完成百分比"), 10).as(GridColumn::Kind::Number)});
    grid->setRowColour([this](int row) { return isRed(row) ? QColor(Qt::red) : QColor(); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(title);
    l->addWidget(grid);
    setMaximumHeight(180);
}

// This hides the parameterless QWidget::show for callers holding this type; they need setVisible
// or the qualified name.
void PlanProgressPanel::show(const QString &planId, const QString &productCode)
{
    ds.setQuery(PlanRules::progressList(planId, productCode));
    ds.open();
}

bool PlanProgressPanel::isRed(int row) const
{
    // Equality counts as reached: 100 of 100 is red, 99 of 100 is not. Empty values convert to 0,
    // so a row with neither quantity is red too.
    return !(ds.value(row, QStringLiteral("计划数量")).toDouble() > ds.value(row, QStringLiteral("完成数量")).toDouble());
}
