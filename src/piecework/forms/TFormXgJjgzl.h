#pragma once

#include "datastore/Money.h"

#include <QDialog>

class LookupEdit;
class QDateEdit;
class QLabel;
class QLineEdit;

// "计件工作量修改": corrects one unpaid piece-work record by its number.
class TFormXgJjgzl final : public QDialog
{
    Q_OBJECT
public:
    explicit TFormXgJjgzl(int xh, QWidget *parent = nullptr);

    LookupEdit *employee;
    QLineEdit *name;
    LookupEdit *workshop;
    QLineEdit *workshopName;
    LookupEdit *plan;
    QLineEdit *product;
    QLineEdit *productName;
    LookupEdit *process;
    QLineEdit *processName;
    QDateEdit *workDate;
    QLineEdit *quantity;
    QLineEdit *price;
    QLineEdit *amount;
    QLabel *status;

    void employeeLeft();
    void workshopChanged();
    void planLeft();
    void processChanged();
    void BtnOkClick();

private:
    void loadRecord();
    void loadProcesses(const QString &productCode);
    void recomputeAmount();
    void showPrice();

    int m_xh;
    int m_serial = 0;
    Money m_price;    // the stored price until another process is chosen
};
