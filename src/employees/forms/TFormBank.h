#pragma once

#include "widgets/TableScreen.h"

// "银行设置": the banks employees are paid through.
class TFormBank final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormBank(QWidget *parent = nullptr);
};
