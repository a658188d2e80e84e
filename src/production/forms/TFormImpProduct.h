/*
 * Fixes the shared product import screen to the Products kind, adding nothing else.
 */
#pragma once

#include "ProductImportScreen.h"

// "导入产品信息"
class TFormImpProduct final : public ProductImportScreen
{
    Q_OBJECT
public:
    explicit TFormImpProduct(QWidget *parent = nullptr) : ProductImportScreen(ProductImport::Kind::Products, parent) {}
};
