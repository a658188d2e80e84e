#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;
class LookupEdit;
class QLabel;

// "工价重算": reprices the unpaid records of a plan line after the prices of
// its product's processes changed.
class TFormGjcs final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGjcs(QWidget *parent = nullptr);

    LookupEdit *product;
    LookupEdit *plan;
    DataSet processes;
    DataSet records;
    GridPane *processPane;
    GridPane *recordPane;
    QLabel *status;

    void productChosen();
    void planChosen();
    void BtnRedoClick();
    void EditPricesClick();

private:
    void loadPlans();
};
