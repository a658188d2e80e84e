#pragma once

#include <QImage>
#include <QString>

class GridModel;
class QPagedPaintDevice;

// Printing of a grid under a title, fitted to the page width (or at the
// columns' own widths), with optional page header and footer texts; previewed through the UI seam, or rendered
// straight into any paged device (a PDF in tests).
namespace GridPrinter {

struct Page
{
    QString title;
    QString headerLeft;
    QString footerLeft;
    QString footerRight;
    int titlePointSize = 20;
    // Fitted: the columns are stretched or narrowed to the page width.
    // Unfitted: each column keeps the width its texts need (narrowed only
    // when the whole table would not fit on the page).
    bool fitToWidth = true;
    // A picture (a chart) printed after the grid, on a page of its own,
    // as wide as the page allows.
    QImage figure{};
};

void render(QPagedPaintDevice *device, const GridModel *grid, const Page &page);
// Opens the print preview, from which the operator prints.
void preview(const GridModel *grid, const Page &page);

} // namespace GridPrinter
