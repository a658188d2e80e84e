#pragma once

#include "datastore/DataSet.h"

#include <QHash>
#include <QWidget>

class GridPane;
class QLineEdit;

// "在职职工固定工资维护": a working employee on the left, his fixed wage
// items on the right, with what the computed items come to and his total.
class TFormZggzwh final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormZggzwh(QWidget *parent = nullptr);

    DataSet employees;
    DataSet wages;
    GridPane *employeePane;
    GridPane *wagePane;
    // The read-only record panel of the current employee, by field.
    QHash<QString, QLineEdit *> record;

    // The value of the computed column of a wage row, and the employee's total, as shown.
    QString computedText(int row) const;
    QString totalText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *employeeSide();
    QWidget *wageSide();
    void showRecord();
};
