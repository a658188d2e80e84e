#pragma once

#include "PeriodStatistic.h"

// "车间未开工资情况统计表": unpaid wages per workshop over whole days.
class TFormCjgz final : public PeriodStatistic
{
    Q_OBJECT
public:
    explicit TFormCjgz(QWidget *parent = nullptr);

protected:
    bool prepare() override;
    QString printTitle() const override;
};
