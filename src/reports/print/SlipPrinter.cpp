/*
 * Draws pay slips on a paged device and can write them as a PDF. render picks the page layout and
 * type size from the number of columns, then goes through the employees with y as the top of the
 * next slip, starting a new page or drawing a cut line between slips. writePdf runs render on a
 * file and turns the outcome into a DbResult. titlesOf and valuesOf both put net pay last, which
 * keeps titles and amounts in the same columns.
 */
#include "SlipPrinter.h"

#include "datastore/OwnFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace SlipPrinter {

namespace {

QStringList titlesOf(const PaySheets::Sheet &sheet) { return sheet.items + QStringList{QStringLiteral("实发合计")}; }

QStringList valuesOf(const PaySheets::Row &row)
{
    QStringList v;
    for (const Money &m : row.values)
        v << m.toString(2);
    return v << row.net.toString(2);
}

} // namespace

bool render(QPagedPaintDevice *device, const PaySheets::Sheet &sheet, bool onePerPage)
{
    const int columns = int(sheet.items.size()) + 1;
    device->setPageSize(QPageSize(QPageSize::A4));
    // Page size and orientation are set before the painter starts, so that they hold for the first
    // page. The count includes net pay: 7 items make 8 columns and stay upright, 8 items make 9
    // and turn the page.
    device->setPageOrientation(columns > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p(device);
    if (!p.isActive())
        return false;
    const int dpi = device->logicalDpiY();
    // Half an inch; at 300 dpi that is 150 dots.
    const int margin = dpi / 2;
    const QRect body = p.viewport().adjusted(margin, margin, -margin, -margin);
    QFont base(QStringLiteral("WenQuanYi Micro Hei"));
    base.setPointSizeF(columns > 12 ? 7.5 : 9);
    QFont bold = base;
    bold.setBold(true);
    p.setFont(base);
    const int line = p.fontMetrics().height() + dpi / 16;
    // Must equal what the loop adds to y for one slip: four lines and the dpi / 4 gap. If one
    // changes, the page-break test below needs the other.
    const int slipHeight = line * 4 + dpi / 4;   // heading, person, titles, amounts, space for the cut
    const QStringList titles = titlesOf(sheet);
    const double cellWidth = double(body.width()) / qMax(1, columns);
    int y = body.top();
    bool first = true;
    for (const PaySheets::Row &row : sheet.rows) {
        // The first slip gets neither a new page nor a cut line, so the output does not begin with
        // a blank page.
        if (!first && (onePerPage || y + slipHeight > body.bottom())) {
            device->newPage();
            y = body.top();
        } else if (!first) {
            // The cut line between two slips.
            QPen dashed(Qt::DashLine);
            p.setPen(dashed);
            // y already stands below the gap, so going back dpi / 8 puts the line in its middle:
            // at 300 dpi, 37 dots up in a gap of 75. The pen is reset afterwards to keep the cell
            // frames solid.
            p.drawLine(body.left(), y - dpi / 8, body.right(), y - dpi / 8);
            p.setPen(QPen());
        }
        first = false;
        p.setFont(bold);
        p.drawText(QRect(body.left(), y, body.width(), line), Qt::AlignCenter,
                   sheet.company + QStringLiteral(" 工资条 ") + sheet.period);
        y += line;
        p.setFont(base);
        p.drawText(QRect(body.left(), y, body.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("职工编号:%1    姓名:%2    车间:%3").arg(row.number, row.name, row.workshop));
        y += line;
        const QStringList values = valuesOf(row);
        for (int r = 0; r < 2; ++r) {
            p.setFont(r == 0 ? bold : base);
            for (int c = 0; c < columns; ++c) {
                // The width is the difference of two rounded edges, so neighbouring cells meet
                // without gaps. With a body of 1002 dots and 4 columns the edges are 0, 250, 501,
                // 751 and 1002, giving widths of 250, 251, 250 and 251.
                const QRect cell(body.left() + int(c * cellWidth), y, int((c + 1) * cellWidth) - int(c * cellWidth), line);
                p.drawRect(cell);
                // value() gives empty text past the end of a list, so a row with fewer amounts
                // than titles leaves blank cells.
                const QString text = r == 0 ? titles.value(c) : values.value(c);
                p.drawText(cell.adjusted(2, 0, -2, 0), (r == 0 ? Qt::AlignCenter : Qt::AlignRight) | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 4));
            }
            y += line;
        }
        y += dpi / 4;
    }
    return p.end();
}

DbResult writePdf(const QString &path, const PaySheets::Sheet &sheet, bool onePerPage)
{
    // Comes before the writer is created, so a refused path is never opened for writing.
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty()) {
        return DbFailure::other(refused);
    }
    QPdfWriter pdf(path);
    // render takes its measures from the device's dpi, so margins and gaps follow this figure.
    pdf.setResolution(300);
    pdf.setTitle(sheet.company + QStringLiteral(" 工资条 ") + sheet.period);
    pdf.setCreator(QStringLiteral("计件工资管理信息系统"));
    // A file that cannot be written leaves the painter inactive: nothing is
    // reported as written, and an older file of that name is not taken for it.
    if (!render(&pdf, sheet, onePerPage) || QFileInfo(path).size() == 0) {
        return DbFailure::other(QStringLiteral("无法写入文件:") + QDir::toNativeSeparators(path));
    }
    return {};
}

} // namespace SlipPrinter
