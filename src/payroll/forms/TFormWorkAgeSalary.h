#pragma once

#include "widgets/TableScreen.h"

// "工龄工资标准维护": a table of work-age ranges and their amounts.
class TFormWorkAgeSalary final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormWorkAgeSalary(QWidget *parent = nullptr);
};
