#pragma once

#include "widgets/TableScreen.h"

// "籍贯代码表设置": the native places.
class TFormJg final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormJg(QWidget *parent = nullptr);
};
