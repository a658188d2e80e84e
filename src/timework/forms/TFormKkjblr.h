#pragma once

#include "EmployeeEntryScreen.h"

class DateField;
class QLineEdit;
class QPlainTextEdit;

// "扣款加班录入": one deduction (negative) or overtime (positive) amount at a time.
class TFormKkjblr final : public EmployeeEntryScreen
{
    Q_OBJECT
public:
    explicit TFormKkjblr(QWidget *parent = nullptr);
    QLineEdit *amount;
    DateField *date;
    QPlainTextEdit *remark;

protected:
    WorkEntry::Result store() override;
    QWidget *fieldOf(WorkEntry::Field field) override;
    void clearForNext() override;
};
