#pragma once

#include "GridPane.h"

#include "datastore/DataSet.h"

#include <QWidget>

class QLabel;

// A screen that edits one table in a grid: caption, columns, navigator,
// status text and export button; closing posts a pending row first.
class TableScreen : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        QString objectName;
        QString caption;
        QString table;
        QStringList keyFields;
        QList<GridColumn> columns;
        DBNavigator::Buttons buttons = DBNavigator::All;
        QString status;
        bool exportButton = true;
        QString exportCaption = QStringLiteral("导出");
        // The screen's own text for a delete the database refuses because the row is in use.
        QString inUseText;
    };

    explicit TableScreen(const Layout &layout, QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    QLabel *status;

protected:
    void closeEvent(QCloseEvent *event) override;
};
