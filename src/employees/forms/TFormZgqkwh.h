#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

#include <functional>

class GridPane;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// "职工基本情况维护": the employee file, filtered by the workshop/status tree.
class TFormZgqkwh final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormZgqkwh(QWidget *parent = nullptr);

    DataSet ds;
    GridPane *pane;
    QTreeWidget *tree;
    QLabel *photo;
    QLabel *status1;
    QLabel *status2;

    void BuildTree();
    void selectNode(const QString &text);
    void ActionAddExecute();
    void ActionUpdateExecute();
    void ActionDelExecute();
    void ActionPrtExecute();
    void ActionSortExecute();
    // The print layout's page texts (the header depends on the tree node).
    QString printHeader() const;

    // Runs an event's work; an error that escapes it is shown as "events occur!".
    void guarded(const std::function<void()> &work);

private:
    void makeGrid();
    QToolBar *toolBar();
    void filterByNode(QTreeWidgetItem *item);
    void showPhoto();
    void openEditScreen();
};
