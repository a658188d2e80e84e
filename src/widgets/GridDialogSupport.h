#pragma once

#include <QString>
#include <Qt>
#include <QVariantList>

class DataGrid;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QWidget;

// What the grid dialogs share: the 确定/取消 row, the list of a grid's
// columns, and how a typed value reads in a column that does not show its
// stored form.
namespace GridDialogSupport {

// The grid column an item of a field list stands for.
constexpr int ColumnRole = Qt::UserRole + 1;

QDialogButtonBox *okCancel(QDialog *d);
QComboBox *fieldCombo(DataGrid *grid, QWidget *parent);
// Money in yuan as shown, a looked-up column by its shown name, a computed
// column by its shown value: the stored values that match; false for a plain
// column, compared as stored.
bool shownValues(DataGrid *grid, int col, const QString &typed, QVariantList *values);
// Moves the grid's data set to the first row from `from` whose column (the
// field list's current item) matches the typed text as shown; false when none.
bool locateShown(DataGrid *grid, QComboBox *fieldList, const QString &typed, int from);

} // namespace GridDialogSupport
