#pragma once

#include "widgets/TableScreen.h"

// "工资项目代码维护": the wage item codes and names.
class TFormGzxmdm final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormGzxmdm(QWidget *parent = nullptr);
};
