#pragma once

#include "datastore/DataSet.h"
#include "datastore/MemTable.h"
#include "production/ProductImport.h"

#include <QDialog>

#include <memory>

class GridPane;
class QLineEdit;
class QPushButton;

// The import of products or of product processes from a workbook; rows that
// cannot be stored are listed with the reason.
class ProductImportScreen : public QDialog
{
    Q_OBJECT
public:
    ProductImportScreen(ProductImport::Kind kind, QWidget *parent = nullptr);

    QLineEdit *file;
    QPushButton *makeTemplate;
    std::unique_ptr<MemTable> failures;
    std::unique_ptr<DataSet> failureRows;
    GridPane *pane;

    void BtnChooseClick();
    void BtnImportClick();
    void MakeTemplateClick();

private:
    ProductImport::Kind m_kind;
};
