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
    };
    explicit QueryScreen(const Layout &layout, QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    // The filter dialog opens when the screen is first shown (off in tests).
    bool askFilterOnShow;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_filterFields;
};

class TFormZgqkcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormZgqkcx(QWidget *parent = nullptr);
};

class TFormJjgzlcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormJjgzlcx(QWidget *parent = nullptr);
};

class TFormJsgzlcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormJsgzlcx(QWidget *parent = nullptr);
};

class TFormKkjbcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormKkjbcx(QWidget *parent = nullptr);
};

class TFormGzffcx final : public QueryScreen
{
    Q_OBJECT
public:
    explicit TFormGzffcx(QWidget *parent = nullptr);
};
