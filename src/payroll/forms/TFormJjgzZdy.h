#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;
class QTabWidget;

// "计件工资自定义": the operator's own process attributes and piece-work data items.
class TFormJjgzZdy final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormJjgzZdy(QWidget *parent = nullptr);
    DataSet attributes;
    DataSet items;
    GridPane *attributesPane;
    GridPane *itemsPane;
    QTabWidget *pages;

    void done(int result) override;

private:
    QWidget *page(GridPane *pane, const QString &note);
    void openPage(int index);
};
