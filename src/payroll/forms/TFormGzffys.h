#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class PeriodPanel;
class SelectionPane;

// "工资发放预算": the piece-class wages of the selected employees, computed
// and shown without settling anything.
class TFormGzffys final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGzffys(QWidget *parent = nullptr);

    PeriodPanel *period;
    SelectionPane *pane;
    DataSet result;
    GridPane *grid;

    void ActionDoExecute();
    void Action1Execute();
    void ActionPrintExecute();
    void ActionExpXlsExecute();
};
