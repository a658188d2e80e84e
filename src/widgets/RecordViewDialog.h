#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// The current row's fields in a dialog, read-only unless the screen allows editing.
class RecordViewDialog final : public QDialog
{
    Q_OBJECT
public:
    RecordViewDialog(DataGrid *grid, bool editable, QWidget *parent = nullptr);
    QString fieldText(const QString &field) const;
    bool save();

private:
    DataGrid *m_grid;
    QList<QLineEdit *> m_edits;
    bool m_editable;
};
