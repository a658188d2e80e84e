#include "GridPrinter.h"

#include "GridModel.h"

#include "datastore/Prompt.h"

#include <QPagedPaintDevice>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>

namespace GridPrinter {

void render(QPagedPaintDevice *device, const GridModel *grid, const Page &page)
{
    // Many columns go across the page.
    if (grid->columnCount() > 10)
        device->setPageOrientation(QPageLayout::Landscape);
    QPainter p(device);
    if (!p.isActive())
        return;
    const QRect area = p.viewport();
    const int dpi = device->logicalDpiY();
    const int margin = dpi / 3;
    const QRect body = area.adjusted(margin, margin, -margin, -margin);

    QFont base(QStringLiteral("WenQuanYi Micro Hei"));
    base.setPointSizeF(9);
    QFont bold = base;
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPointSize(page.titlePointSize);
    p.setFont(base);
    const int lineH = p.fontMetrics().height() + dpi / 20;

    // Best-fit column widths: the widest of the title and the cells (a sample
    // of rows for long lists), scaled to fit the page width exactly. Wide
    // lists are printed across the page.
    const int cols = grid->columnCount();
    const int sample = qMin(grid->rowCount(), 2000);
    QList<double> widths;
    double total = 0;
    {
        QFontMetrics fm(base, device);
        QFontMetrics fb(bold, device);
        for (int c = 0; c < cols; ++c) {
            int w = fb.horizontalAdvance(grid->column(c).title);
            for (int r = 0; r < sample; ++r)
                w = qMax(w, fm.horizontalAdvance(grid->displayText(r, c)));
            w = qMax(w, fm.horizontalAdvance(grid->footerText(c)));
            widths << w + dpi / 12;
            total += widths.last();
        }
    }
    QList<int> xs{body.left()};
    for (int c = 0; c < cols; ++c)
        xs << xs.last() + int(body.width() * widths[c] / qMax(1.0, total));

    bool hasFooter = false;
    for (const GridColumn &c : grid->columns())
        hasFooter = hasFooter || c.footer != GridColumn::Footer::None;

    int row = 0;
    int pageNo = 1;
    const int rows = grid->rowCount();
    do {
        if (pageNo > 1)
            device->newPage();
        int y = body.top();
        p.setFont(base);
        if (!page.headerLeft.isEmpty())
            p.drawText(QRect(body.left(), y, body.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, page.headerLeft);
        y += lineH;
        if (pageNo == 1 && !page.title.isEmpty()) {
            p.setFont(titleFont);
            const int th = p.fontMetrics().height() + dpi / 10;
            p.drawText(QRect(body.left(), y, body.width(), th), Qt::AlignCenter, page.title);
            y += th;
        }
        auto drawRow = [&](const QStringList &cells, const QFont &font, bool numericAlign) {
            p.setFont(font);
            for (int c = 0; c < cols; ++c) {
                const QRect cell(xs[c], y, xs[c + 1] - xs[c], lineH);
                p.drawRect(cell);
                const bool right = numericAlign
                    && (grid->column(c).kind == GridColumn::Kind::Money || grid->column(c).kind == GridColumn::Kind::Number);
                p.drawText(cell.adjusted(3, 0, -3, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(cells.value(c), Qt::ElideRight, cell.width() - 6));
            }
            y += lineH;
        };
        QStringList head;
        for (int c = 0; c < cols; ++c)
            head << grid->column(c).title;
        drawRow(head, bold, false);
        const int bottom = body.bottom() - 2 * lineH;
        while (row < rows && y + lineH <= bottom) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << grid->displayText(row, c);
            drawRow(cells, base, true);
            ++row;
        }
        if (row >= rows && hasFooter && y + lineH <= bottom + lineH) {
            QStringList cells;
            for (int c = 0; c < cols; ++c)
                cells << grid->footerText(c);
            drawRow(cells, bold, true);
        }
        p.setFont(base);
        const QRect foot(body.left(), body.bottom() - lineH, body.width(), lineH);
        p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, page.footerLeft);
        p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, page.footerRight);
        p.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("第%1页").arg(pageNo));
        ++pageNo;
    } while (row < rows);
}

void preview(const GridModel *grid, const Page &page)
{
    Ui::prompt().printPreview(page.title, [grid, page](QPagedPaintDevice *d) { render(d, grid, page); });
}

} // namespace GridPrinter
