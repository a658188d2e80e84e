#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QCheckBox;
class QDateEdit;
class QPushButton;

// "车间未开工资情况统计表": unpaid wages per workshop over whole days.
class TFormCjgz final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCjgz(QWidget *parent = nullptr);
    QDateEdit *start;
    QDateEdit *end;
    DataSet result;
    GridPane *pane;
    void BtnRunClick();
    void BtnResetClick();
    void BtnPrintClick();

};
