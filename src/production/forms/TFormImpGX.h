/*
 * Fixes the shared product import screen to the Processes kind, adding nothing else.
 */
#pragma once

#include "ProductImportScreen.h"

// "导入产品工序信息"
class TFormImpGX final : public ProductImportScreen
{
    Q_OBJECT
public:
    explicit TFormImpGX(QWidget *parent = nullptr) : ProductImportScreen(ProductImport::Kind::Processes, parent) {}
};
