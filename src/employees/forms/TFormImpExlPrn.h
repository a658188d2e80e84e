#pragma once

#include "datastore/DataSet.h"

#include <QDialog>
#include <QHash>

class GridPane;
class QLabel;
class QLineEdit;
class QPushButton;

// "从电子表中导入职工数据": employees read from a described sheet.
class TFormImpExlPrn final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormImpExlPrn(QWidget *parent = nullptr);

    QLineEdit *file;
    QPushButton *choose;
    // The sheet description by field: "sheet", "firstRow", "bh", "xm", ...
    QHash<QString, QLineEdit *> fields;
    DataSet employees;
    GridPane *pane;
    QLabel *status;

    void BtnChooseClick();
    void BtnImportClick();
    void DeleteAllClick();
    void MakeTemplateClick();
    void EthnicCodesClick();
};
