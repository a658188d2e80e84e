#pragma once

#include "PeriodStatistic.h"

class QCheckBox;

// "按品种统计计件工资": quantities and amounts per product and process over
// whole days.
class TFormPztj final : public PeriodStatistic
{
    Q_OBJECT
public:
    explicit TFormPztj(QWidget *parent = nullptr);
    QCheckBox *unpaidOnly;

protected:
    bool prepare() override;
    QString printTitle() const override;
    bool fitsPrintToPage() const override { return false; }   // printed at the columns' own widths
};
