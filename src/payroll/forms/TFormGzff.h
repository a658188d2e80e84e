#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;
class PeriodPanel;
class QLineEdit;
class QPushButton;
class SelectionPane;

// The piece-class pay-out of the chosen wage month: one run per screen.
class TFormGzff final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGzff(QWidget *parent = nullptr);

    QString yearMonth() const;
    PeriodPanel *period;
    SelectionPane *pane;
    QLineEdit *label;
    QPushButton *runButton;
    QPushButton *toggleButton;
    DataSet result;
    GridPane *grid;
    bool started = false;

    void ActionDoExecute();
    void Action1Execute();
};
