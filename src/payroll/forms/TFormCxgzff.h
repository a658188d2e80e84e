#pragma once

#include "datastore/DataSet.h"

#include <QDialog>

class GridPane;
class QLabel;
class QLineEdit;

// "撤销工资发放": a pay batch paid by mistake is reversed, with the reason.
class TFormCxgzff final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCxgzff(QWidget *parent = nullptr);
    DataSet batches;
    GridPane *pane;
    DataSet reversed;          // the reversals made, with their evidence
    GridPane *reversedPane;
    QLabel *details;
    QLineEdit *reason;
    void BtnReverseClick();
    // The slips of the chosen reversal (its pay-out rows as they were paid).
    void BtnReversedSlipsClick();

private:
    void showBatch();
};
