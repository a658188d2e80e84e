#pragma once

#include "widgets/DBNavigator.h"
#include "widgets/DataGrid.h"

#include "datastore/DataSet.h"

#include <QWidget>

// A small screen over a real table using every part of the kit, as the list
// screens do: processes of products with a product lookup, money with a sum
// footer, a count footer, title sorting, multi-selection, red rows, a
// navigator with an export button and a detail panel.
class DemoScreen final : public QWidget
{
    Q_OBJECT
public:
    DemoScreen();
    DataSet ds;
    DataGrid *grid;
    DBNavigator *nav;
    QWidget *detail;
    QString detailText;
};
