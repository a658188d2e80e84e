#pragma once

#include "datastore/DataSet.h"

#include <QWidget>

class GridPane;
class QCheckBox;
class QDateEdit;
class QPushButton;

// "按品种统计计件工资": quantities and amounts per product and process over
// whole days.
class TFormPztj final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPztj(QWidget *parent = nullptr);
    QDateEdit *start;
    QDateEdit *end;
    QCheckBox *unpaidOnly;
    DataSet result;
    GridPane *pane;
    void BtnRunClick();
    void BtnResetClick();
    void BtnPrintClick();

};
