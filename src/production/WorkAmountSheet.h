#pragma once

#include "datastore/DbError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The unpaid work of one plan line as a cross table: a row per employee with
// unpaid work on the product, a column per process of the product.
namespace WorkAmountSheet {

// Cells by row and column from the top left (A1): row 1 the plan and product,
// rows 2 and 3 the process names and prices, then one row per employee.
// An empty cell is an invalid QVariant. progress receives each employee's name.
QList<QVariantList> build(const QString &planId, const QString &productCode, const QString &productName,
                          const std::function<void(const QString &)> &progress = {});

// Writes the cells into a new workbook at path (".xls": an Excel 97 workbook).
DbResult saveWorkbook(const QList<QVariantList> &cells, const QString &path);

} // namespace WorkAmountSheet
