#pragma once

#include "datastore/ListQuery.h"

#include "datastore/DataSet.h"
#include "widgets/GridColumn.h"

#include <QWidget>

class GridPane;

// A read-only list of recorded data: navigator, filter, record view, locate,
// search and exports; the filter dialog opens at once over the listed fields.
class QueryScreen : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        QString objectName;
        QString caption;
        ListQuery select;
        QList<GridColumn> columns;
        QStringList filterFields;   // empty: no filter dialog at open
        QStringList exports;        // "excel", "xls", "html", "text", "print"
        QString keyField = {};      // the field that tells the rows apart, for paging by key
    };
    explicit QueryScreen(const Layout &layout, QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    // The filter dialog opens when the screen is first shown (off in tests).
    bool askFilterOnShow;

protected:
    void showEvent(QShowEvent *event) override;

protected:
    // A column titled as its field.
    static GridColumn column(const QString &field, int width, GridColumn::Kind kind = GridColumn::Kind::Text)
    {
        return GridColumn::text(field, field, width).as(kind);
    }

private:
    QStringList m_filterFields;
};
