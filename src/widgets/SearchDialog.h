#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "万能搜索": moves to the first row starting with the text as it is typed.
class SearchDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SearchDialog(DataGrid *grid, QWidget *parent = nullptr);
    void setField(const QString &field);
    void type(const QString &text);

private:
    DataGrid *m_grid;
    QComboBox *m_field;
    QLineEdit *m_text;
};
