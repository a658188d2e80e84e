/*
 * Fills the base screen's hooks store, fieldOf and clearForNext, and adds an amount that recompute
 * sets to hours times wage while both parse as numbers.
 */
#pragma once

#include "EmployeeEntryScreen.h"

class DateField;
class QLineEdit;

// "计时工作量录入": one time-work record at a time.
class TFormJsgzllr final : public EmployeeEntryScreen
{
    Q_OBJECT
public:
    explicit TFormJsgzllr(QWidget *parent = nullptr);
    DateField *date;
    QLineEdit *hours;
    QLineEdit *wage;
    QLineEdit *amount;
    QLineEdit *remark;

protected:
    WorkEntry::Result store() override;
    QWidget *fieldOf(WorkEntry::Field field) override;
    void clearForNext() override;

private:
    void recompute();
};
