/*
 * Builds a one-window demo over the pmgx table: a data set feeds a grid, and a navigator drives
 * both. The constructor wires everything in order: table and sort, then open, then the columns,
 * the row colour, the navigator and the detail panel. The lambdas read the data set by row number
 * whenever the grid asks, so ds has to live as long as the grid. The products for the lookup
 * column come from a query of their own.
 */
#include "DemoScreen.h"

#include "widgets/GridExport.h"

#include "datastore/DataModule1.h"
#include "datastore/Money.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A list of the test's own: products with their units.
LookupSource demoProducts()
{
    LookupSource s;
    s.id = QStringLiteral("demoProducts");
    // The columns come in the order of the three headings given to the lookup: code, name, unit.
    s.sql = QStringLiteral("select dm, mc, jldw from pinming");
    return s;
}
} // namespace

DemoScreen::DemoScreen() : ds(TDataModule1::ADOConnection1)
{
    setWindowTitle(QStringLiteral("工序工价演示"));
    ds.setTable(QStringLiteral("pmgx"));
    ds.setSort(QStringLiteral("id"), Qt::AscendingOrder);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("wwDBGrid1"));
    nav = new DBNavigator(this);
    QList<GridColumn> cols;
    cols << GridColumn::text(QStringLiteral("pmdm"), QStringLiteral("产品"), 12)
                .lookup(demoProducts(), {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("单位")})
                .label(QStringLiteral("合计"))
         << GridColumn::text(QStringLiteral("gxdm"), QStringLiteral("工序代码"), 8).count()
         << GridColumn::text(QStringLiteral("gxmc"), QStringLiteral("工序名称"), 16)
         << GridColumn::text(QStringLiteral("dj"), QStringLiteral("标准工价(元)"), 10).as(GridColumn::Kind::Money).sum();
    ds.open();
    grid->setDataSet(&ds, cols);
    grid->setMultiSelect(true);
    grid->setSortRule(SortToggler::Rule::SharedFlag);
    // Strictly more than one yuan turns a row red: a stored 15000 is 1.50 and red, a stored 3500
    // is 0.35 and gets an invalid colour, which leaves the text uncoloured.
    grid->setRowColour([this](int row) {
        return Money::fromDb(ds.value(row, QStringLiteral("dj"))) > Money::fromYuan(1) ? QColor(Qt::red) : QColor();
    });
    nav->attach(&ds, grid, DBNavigator::All);
    QAction *exp = nav->addCustom(QStringLiteral("NavExport"), QStringLiteral("导出"), QStringLiteral("导出到电子表格"));
    connect(exp, &QAction::triggered, this, [this] { GridExport::ExportGridSylk(grid->gridModel(), windowTitle(), windowTitle()); });
    detail = new QLabel(this);
    // The text is kept in detailText as well as in the label, so it can be read without going
    // through the widget.
    grid->setDetailPanel(detail, [this](int row) {
        detailText = ds.value(row, QStringLiteral("gxmc")).toString();
        static_cast<QLabel *>(detail)->setText(detailText);
    });
    auto *l = new QVBoxLayout(this);
    l->addWidget(nav);
    l->addWidget(grid, 1);
    l->addWidget(grid->footerWidget());
    l->addWidget(detail);
    resize(700, 400);
}
