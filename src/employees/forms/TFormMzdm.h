#pragma once

#include "widgets/TableScreen.h"

// "民族代码表": the read-only list of ethnic groups.
class TFormMzdm final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormMzdm(QWidget *parent = nullptr);
};
