#pragma once

#include "GridColumn.h"

#include "datastore/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>

#include <functional>

// The grid's view of a data set: the declared columns in their order, values
// shown as the column kinds say (money with two decimals, dates, check
// boxes, names for codes) and edited back into stored forms.
class GridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    GridModel(DataSet *dataSet, QList<GridColumn> columns, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int i) const { return m_columns[i]; }
    int columnOf(const QString &field) const;

    // Rows of a lookup column: key, shown name, further columns.
    const QList<QStringList> &lookupRows(int column) const;
    void reloadLookups();
    // Reads one lookup column's items again (a picker shows what was entered meanwhile).
    void reloadLookup(int column);
    // Lookups read this connection instead of the data set's.
    void setLookupConnection(const QString &name) { m_lookupConnection = name; reloadLookups(); }
    // The colour of a row's text, or invalid for the default.
    void setRowColour(std::function<QColor(int row)> rule) { m_rowColour = std::move(rule); }
    void setSortMark(int column, Qt::SortOrder order) { m_sortColumn = column; m_sortOrder = order; emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    int sortColumn() const { return m_sortColumn; }

    // Called by the lookup editor when a row of the picker was chosen.
    void notifyLookupChosen(int row, int column, const QStringList &values) { emit lookupChosen(row, column, values); }

    // The text a cell shows.
    QString displayText(int row, int column) const;
    // The footer text of a column.
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void lookupChosen(int row, int column, const QStringList &values);

private:
    QPointer<DataSet> m_ds;
    QList<GridColumn> m_columns;
    QHash<int, QList<QStringList>> m_lookups;
    std::function<QColor(int)> m_rowColour;
    QString m_lookupConnection;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
