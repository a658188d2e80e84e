#pragma once

#include "datastore/DataSet.h"

#include <QHash>
#include <QWidget>

class GridPane;
class QLabel;
class QLineEdit;
class QPushButton;

// "专项附加扣除": each employee's special additional deductions of income tax
// for a year-month, one amount per category, typed in the grid or imported
// from the sheet the factory receives (a 职工编号 column and one column per
// category, CSV or spreadsheet): the whole sheet or nothing.
class TFormZxfjkc final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormZxfjkc(QWidget *parent = nullptr);

    QLineEdit *yearMonth = nullptr;
    QPushButton *query = nullptr;
    QPushButton *importButton = nullptr;
    DataSet ds;
    GridPane *pane = nullptr;
    QLabel *status = nullptr;

    // Shows the deductions of the year-month typed.
    void BtnQueryClick();
    // Imports a sheet file as the deductions of the year-month shown.
    void BtnImportClick();
    // Imports the file at path (the chooser's answer) into the month shown.
    void importFile(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadNames();
    QHash<QString, QString> m_names; // employee number -> name
    QString m_shown; // the year-month the grid shows
};
