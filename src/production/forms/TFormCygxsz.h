#pragma once

#include "widgets/TableScreen.h"

// "常用工序设置": the common processes that product processes are picked from.
class TFormCygxsz final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormCygxsz(QWidget *parent = nullptr);
};
