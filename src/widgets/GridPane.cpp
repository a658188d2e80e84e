/*
 * Builds a list block from a heading, a navigator, a grid and the grid's footer, all working on
 * one data set, and settles a pending edit before its screen moves on. postOrDrop saves first and
 * asks only after a refusal, and its result tells the caller whether to go on. askSaveOrDrop asks
 * first and returns nothing.
 */
#include "GridPane.h"

#include "DBNavigator.h"
#include "GridExport.h"

#include "datastore/DataSet.h"
#include "datastore/Prompt.h"

#include <QLabel>
#include <QVBoxLayout>

GridPane::GridPane(DataSet *dataSet, const QList<GridColumn> &columns, DBNavigator::Buttons buttons,
                   const QString &gridName, QWidget *parent)
    : QWidget(parent), ds(dataSet)
{
    heading = new QLabel(this);
    heading->setObjectName(gridName + QStringLiteral("Heading"));
    heading->hide();
    grid = new DataGrid(this);
    grid->setObjectName(gridName);
    grid->setDataSet(dataSet, columns);
    nav = new DBNavigator(this);
    nav->setObjectName(gridName + QStringLiteral("Navigator"));
    nav->attach(dataSet, grid, buttons);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(heading);
    l->addWidget(nav);
    // The grid alone has a stretch factor, so it takes the spare height.
    l->addWidget(grid, 1);
    l->addWidget(grid->footerWidget());
}

void GridPane::setHeading(const QString &text)
{
    heading->setText(text);
    // An empty text hides the label, so it takes no room in the layout.
    heading->setVisible(!text.isEmpty());
}

QAction *GridPane::addExportButton(const QString &title, const QString &nameBase, const QString &caption,
                                   const QString &hint)
{
    QAction *a = nav->addCustom(QStringLiteral("NavExport"), caption, hint);
    // Title and file name are copied into the handler, but the model is fetched at each click, so
    // the export shows the grid's state at that moment.
    connect(a, &QAction::triggered, this,
            [this, title, nameBase] { GridExport::ExportGridSylk(grid->gridModel(), title, nameBase); });
    return a;
}

void GridPane::askSaveOrDrop()
{
    if (ds->state() != DataSet::State::Edit && ds->state() != DataSet::State::Insert)
        return;
    if (!Ui::prompt().askYesNo(QStringLiteral("数据已经发生了改变，保存吗?"), QString(), Prompt::Icon::Question)) {
        ds->cancel();
        return;
    }
    const DbResult r = ds->post();
    // A refusal that handlePaidRefusal has dealt with needs no further message or cancel here.
    if (r || DBNavigator::handlePaidRefusal(ds, r, false))
        return;
    Ui::prompt().message(r.message(), QString(), Prompt::Icon::Warning);
    ds->cancel();
}

bool GridPane::postOrDrop()
{
    // Nothing pending counts as success, so callers can call this unconditionally.
    if (ds->state() != DataSet::State::Edit && ds->state() != DataSet::State::Insert)
        return true;
    const DbResult r = ds->post();
    if (r)
        return true;
    if (DBNavigator::handlePaidRefusal(ds, r, false))
        return true;
    if (Ui::prompt().askYesNo(r.message() + QStringLiteral("\n\n数据无法保存，放弃这次修改吗？"), QStringLiteral("保存失败"),
                              Prompt::Icon::Warning)) {
        ds->cancel();
        return true;
    }
    return false;
}
