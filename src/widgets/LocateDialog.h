#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "万能查找": the first or next row whose chosen visible field starts with the
// typed text, case-insensitive.
class LocateDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit LocateDialog(DataGrid *grid, QWidget *parent = nullptr);
    void setField(const QString &field);
    void setText(const QString &text);
    bool findFirst();
    bool findNext();

private:
    bool find(int from);
    DataGrid *m_grid;
    QComboBox *m_field;
    QLineEdit *m_text;
};
