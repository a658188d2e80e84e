/*
 * Declares the product screen, a TableScreen that adds only a constructor.
 */
#pragma once

#include "widgets/TableScreen.h"

// "计件项目设置": the products.
class TFormCpdmwh final : public TableScreen
{
    Q_OBJECT
public:
    explicit TFormCpdmwh(QWidget *parent = nullptr);
};
