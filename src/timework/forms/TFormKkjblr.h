#pragma once

#include <QWidget>

class EmployeeFields;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "扣款加班录入": one deduction (negative) or overtime (positive) amount at a time.
class TFormKkjblr final : public QWidget
{
    Q_OBJECT
public:
    explicit TFormKkjblr(QWidget *parent = nullptr);
    EmployeeFields *fields;
    QLineEdit *amount;
    QDateEdit *date;
    QPlainTextEdit *remark;
    QLabel *status;
    void BtnSaveClick();
    void BtnCancelClick();

};
