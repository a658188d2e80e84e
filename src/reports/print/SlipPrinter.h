#pragma once

#include "datastore/DbError.h"

#include "payroll/PaySheets.h"

class QPagedPaintDevice;

// Pay slips (工资条): one per employee with the company, the period, his
// number, name and workshop, a row of item titles and a row of amounts,
// stacked down the page with dashed cut lines between them, or one per page.
namespace SlipPrinter {

// False when nothing could be drawn on the device.
bool render(QPagedPaintDevice *device, const PaySheets::Sheet &sheet, bool onePerPage);
// The slips as a PDF file.
DbResult writePdf(const QString &path, const PaySheets::Sheet &sheet, bool onePerPage);

} // namespace SlipPrinter
