#pragma once

#include "datastore/DataSet.h"

#include <QDialog>
#include <QWidget>

class GridChart;
class GridPane;

// "计件工资表查询": the pay batches, newest first, and the rows of the chosen one.
class TFormGzbCx final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGzbCx(QWidget *parent = nullptr);
    DataSet batches;
    DataSet rows;
    GridPane *upper;
    GridPane *lower;
    GridChart *chart;
    void BtnPrintClick();
    void BtnExportClick();
    // "发放批次: <pc>    共<n>人" of the chosen batch, for the printed heading.
    QString batchHeading() const;
    void ShowComposition();
    void BtnSlipsClick();
    void BtnBankClick();
    class QCheckBox *onePerPage;

private:
    void showBatch();
};
