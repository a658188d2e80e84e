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
