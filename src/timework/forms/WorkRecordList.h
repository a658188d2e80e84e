#pragma once

#include "datastore/DataSet.h"
#include "datastore/ListQuery.h"
#include "widgets/GridColumn.h"

#include <QWidget>

class GridPane;

// The operator's unpaid records of one table (time work, deductions) for
// correcting: the grid edits through the table's view, 删除 deletes the
// current record unless it was paid meanwhile, and the list opens with the
// filter dialog when it holds more than today's records.
class WorkRecordList final : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        QString view;            // v_jsgzl, v_kkjb
        QString table;           // jsgzl, kkjb
        ListQuery condition;
        QList<GridColumn> columns;
        QString title;           // of the export
        QString exportCaption;
        const char *deleteName = "ActionDel";
        bool confirmDelete = false;
        bool deleteInContextMenu = false;
        QString hint;            // a line under the grid
        bool askFilter = false;
    };
    WorkRecordList(const Layout &layout, QWidget *parent);

    DataSet ds;
    GridPane *pane;
    void deleteCurrent();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_table;
    bool m_confirmDelete;
    bool m_askFilter;
};
