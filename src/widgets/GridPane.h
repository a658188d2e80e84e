#pragma once

#include "DBNavigator.h"
#include "DataGrid.h"

#include <QWidget>

class QLabel;

// A navigator, a grid and its footer over one data set, with an optional
// heading above: the building block of the list screens.
class GridPane final : public QWidget
{
    Q_OBJECT
public:
    GridPane(DataSet *dataSet, const QList<GridColumn> &columns, DBNavigator::Buttons buttons,
             const QString &gridName = QStringLiteral("wwDBGrid1"), QWidget *parent = nullptr);

    DataSet *ds;
    DataGrid *grid;
    DBNavigator *nav;
    QLabel *heading;

    void setHeading(const QString &text);
    // Adds a navigator button that exports the grid as a SYLK file under title.
    QAction *addExportButton(const QString &title, const QString &nameBase, const QString &caption = QStringLiteral("导出"),
                             const QString &hint = QStringLiteral("导出到电子表格"));
    // Posts a pending row; when the database refuses, shows why and asks
    // whether to drop the change. False keeps the screen open.
    bool postOrDrop();
    // A pending change asks "数据已经发生了改变，保存吗?": Yes saves it (a save the
    // database refuses is reported and dropped), No drops it.
    void askSaveOrDrop();
};
