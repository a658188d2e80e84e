#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;

// "计件工资录入审核": the processes of plan lines whose recorded quantity
// exceeds the plan, with the records behind each, for correction.
class TFormJjgzlrsh final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJjgzlrsh(QWidget *parent = nullptr);

    DataSet overruns;   // errorworkplan
    DataSet records;    // the records of the selected line's plan and process
    GridPane *left;
    GridPane *right;

    void BtnAuditClick();
    void BtnUpdateClick();
    void BtnDeleteClick();

private:
    void showRecords();
};
