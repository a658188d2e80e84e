/*
 * Declares the plan entry form, whose grid edits the lines through a data set over an in-memory
 * table.
 */
#pragma once

#include "datastore/DataSet.h"
#include "datastore/MemTable.h"

#include <QWidget>

#include <memory>

class GridPane;
class QComboBox;
class DateField;
class QLabel;
class QLineEdit;

// "制订生产计划": a plan with its lines, saved in one transaction.
class TFormMakePlan1 final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormMakePlan1(QWidget *parent = nullptr);

    QComboBox *dep;
    DateField *date;
    QLineEdit *number;
    QLineEdit *remark;
    std::unique_ptr<MemTable> lines;
    // Declared after lines, so it is destroyed before the table it reads.
    std::unique_ptr<DataSet> detail;
    GridPane *pane;

    void BtnSaveClick();
};
