/*
 * Lists the processes of the products with their prices in a grid fed by one query, which runs
 * once while the dialog is built. The grid pane reads the dialog's own data set and adds an export
 * button. Its navigator gets only the move and tool groups, with no buttons to insert, delete or
 * post.
 */
#include "TFormGxgjllb.h"

#include "production/PlanRules.h"

#include "datastore/DataModule1.h"
#include "widgets/GridPane.h"

#include <QVBoxLayout>

TFormGxgjllb::TFormGxgjllb(QWidget *parent) : QDialog(parent), ds(TDataModule1::ADOConnection1)
{
    setObjectName(QStringLiteral("FormGxgjllb"));
    setWindowTitle(QStringLiteral("产品工序工价一览表"));
    ds.setQuery(PlanRules::productProcessList());
    ds.open();
    // The first string of a column is the field name and must match a column returned by
    // productProcessList(); the second is the heading.
    pane = new GridPane(&ds,
                        {GridColumn::text(QStringLiteral("品名代码"), QStringLiteral("品名代码"), 10),
                         GridColumn::text(QStringLiteral("品名"), QStringLiteral("品名"), 16),
                         GridColumn::text(QStringLiteral("计量单位"), QStringLiteral("计量单位"), 8),
                         GridColumn::text(QStringLiteral("工序代码"), QStringLiteral("工序代码"), 10),
                         GridColumn::text(QStringLiteral("工序名称"), QStringLiteral("工序名称"), 16),
                         GridColumn::text(QStringLiteral("标准工价"), QStringLiteral("标准工价"), 10).as(GridColumn::Kind::Money),
                         GridColumn::text(QStringLiteral("目标工作量"), QStringLiteral("目标工作量"), 10).as(GridColumn::Kind::Number)},
                        DBNavigator::Moves | DBNavigator::Tools, QStringLiteral("wwDBGrid1"), this);
    pane->addExportButton(QStringLiteral("工序工价一览表"), QStringLiteral("工序工价一览表"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(pane);
    resize(820, 520);
}
