/*
 * Builds grids for two wage parameter tables, each with a description column and a value column.
 * Both public functions prepare their columns and leave the rest to pane(), which points the
 * caller's data set at the table, opens it and wraps it in a GridPane.
 */
#include "WageParameterPanes.h"

#include "widgets/GridPane.h"

namespace WageParameterPanes {

namespace {
// The columns arrive by value, so sorting is switched off on local copies. The grid keeps a
// pointer to ds, so the data set must outlive it.
GridPane *pane(DataSet *ds, const QString &table, GridColumn description, GridColumn value, const QString &name, QWidget *parent)
{
    ds->setTable(table);
    ds->open();
    value.sortable = false;
    description.sortable = false;
    return new GridPane(ds, {description, value}, DBNavigator::Post | DBNavigator::Cancel, name, parent);
}
} // namespace

GridPane *workAge(DataSet *ds, bool descriptionReadOnly, QWidget *parent)
{
    GridColumn description = GridColumn::text(QStringLiteral("csmc"), QStringLiteral("计算方法描述"), 40);
    // The caller decides whether descriptions can be edited here; in attendance() they are always
    // read-only.
    description.readOnly = descriptionReadOnly;
    GridColumn value = GridColumn::text(QStringLiteral("csz"), QStringLiteral("参数"), 10).as(GridColumn::Kind::Number);
    // Work-age parameters are shown as whole numbers; attendance() keeps the column's default
    // decimals.
    value.decimals = 0;
    return pane(ds, QStringLiteral("glgzjsbf"), description, value, QStringLiteral("GridWorkAge"), parent);
}

GridPane *attendance(DataSet *ds, QWidget *parent)
{
    GridColumn value = GridColumn::text(QStringLiteral("csz"), QStringLiteral("参数"), 10).as(GridColumn::Kind::Number);
    return pane(ds, QStringLiteral("kqgzjsbf"), GridColumn::text(QStringLiteral("csmc"), QStringLiteral("计算方法描述"), 60).ro(), value,
                QStringLiteral("GridAttendance"), parent);
}

} // namespace WageParameterPanes
