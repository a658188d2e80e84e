/*
 * Draws a finished ticket layout onto a paged device and offers it as a print preview. Positions
 * come in millimetres with page numbers starting at 1; render() only scales them and picks out
 * what belongs to each page, so page breaks are decided by the layout.
 */
#include "TimeTicketPrinter.h"

#include "datastore/Prompt.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace TimeTicketPrinter {

// Page size, orientation and margins are set before the painter starts, so that they already hold
// for the first page.
void render(QPagedPaintDevice *device, const WorkTickets::TimeTicketLayout &layout)
{
    device->setPageSize(QPageSize(QPageSize::Letter));
    device->setPageOrientation(QPageLayout::Portrait);
    // The layout carries its own margins.
    device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter p(device);
    // The painter could not start on the device, so nothing is drawn.
    if (!p.isActive())
        return;
    // An inch is 25.4 mm: at 300 dpi this is about 11.81 units per mm, and 10 mm become about 118.
    // The horizontal resolution is used for both axes.
    const double perMm = device->logicalDpiX() / 25.4;
    QFont font;
    font.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    for (int page = 1; page <= layout.pages; ++page) {
        // The painter already starts on page one; a call there would leave a blank sheet in front.
        if (page > 1)
            device->newPage();
        // Width 0 makes a cosmetic pen, one device pixel wide at any resolution.
        QPen dotted(Qt::black, 0, Qt::DotLine);
        p.setPen(dotted);
        for (const WorkTickets::PrintedLine &l : layout.lines)
            if (l.page == page)
                p.drawLine(QLineF(l.line.p1() * perMm, l.line.p2() * perMm));
        p.setPen(Qt::black);
        for (const WorkTickets::PrintedText &t : layout.texts) {
            if (t.page != page)
                continue;
            // Each text has its own size, and the font must be set before the ascent is read from
            // the painter's metrics.
            font.setPointSize(t.points);
            p.setFont(font);
            // The position is the top left corner of the text's line.
            p.drawText(QPointF(t.at.x() * perMm, t.at.y() * perMm + p.fontMetrics().ascent()), t.text);
        }
    }
}

void preview(const WorkTickets::TimeTicketLayout &layout, const QString &title)
{
    // The layout is captured by value, so the preview can draw it without depending on the
    // caller's object, which may be a temporary.
    Ui::prompt().printPreview(title, [layout](QPagedPaintDevice *d) { render(d, layout); });
}

} // namespace TimeTicketPrinter
