/*
 * Declares the workshop screen, a TableScreen that adds only a constructor.
 */
#pragma once

#include "widgets/TableScreen.h"

// "加工车间设置": the workshops.
class TFormCjdmwh final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormCjdmwh(QWidget *parent = nullptr);
};
