#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "万能筛选": a value per visible column; a value matches from the start of
// the field, "null" finds empty fields, "%" stands for any text; the
// conditions are joined with "and" or "or".
class FilterDialog final : public QDialog
{
    Q_OBJECT
public:
    FilterDialog(DataGrid *grid, const QString &caption, QWidget *parent = nullptr);
    void setValue(const QString &field, const QString &value);
    // The value of the row titled as the grid column is.
    void setValueAt(const QString &title, const QString &value);
    void setUseOr(bool useOr);
    // Offers only these fields, in this order.
    void limitTo(const QStringList &fields);
    Filter filter() const;
    // Applies the filter to the grid's data set and reopens it.
    void apply();
    void clearAll();

private:
    DataGrid *m_grid;
    QTableWidget *m_table;
    QRadioButton *m_or;
};
