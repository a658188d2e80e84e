#pragma once

#include <QWidget>

class EmployeeFields;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "计时工作量录入": one time-work record at a time.
class TFormJsgzllr final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormJsgzllr(QWidget *parent = nullptr);
    EmployeeFields *fields;
    QDateTimeEdit *date;
    QLineEdit *hours;
    QLineEdit *wage;
    QLineEdit *amount;
    QLineEdit *remark;
    QPushButton *save;
    QLabel *status;
    void BtnSaveClick();
    void BtnCancelClick();


private:
    void recompute();
};
