/*
 * Prints a grid model page by page onto a paged device. render sets the orientation, then builds a
 * PageWriter, which measures the page and columns once and draws each page as head, column
 * headings, records and foot. The vertical position m_y links these steps: pageHead resets it and
 * each drawn row moves it down. The footer row follows the last record, and an optional figure
 * gets a page of its own at the end.
 */
#include "GridPrinter.h"

#include "GridModel.h"

#include "datastore/Prompt.h"

#include <QPagedPaintDevice>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>

#include <functional>

namespace GridPrinter {

namespace {

// One print run: the fonts, the column edges and the line height, and the
// pieces a page is drawn from.
class PageWriter
{
public:
    // Painting on the device starts in the initialiser list, so the device must be fully set up
    // before this. The page settings are kept by reference and must outlive the writer.
    PageWriter(QPagedPaintDevice *device, const GridModel *grid, const Page &page)
        : m_device(device), m_grid(grid), m_page(page), m_painter(device), m_dpi(device->logicalDpiY()),
          m_base(QStringLiteral("WenQuanYi Micro Hei"))
    {
        m_base.setPointSizeF(9);
        m_bold = m_base;
        m_bold.setBold(true);
        m_titleFont = m_bold;
        m_titleFont.setPointSize(page.titlePointSize);
        // When the painter could not start, the measurements stay unset; write must not be called
        // then, which is why render checks isActive.
        if (!m_painter.isActive())
            return;
        // A third of an inch on each side: 100 units at 300 dpi.
        const int margin = m_dpi / 3;
        m_body = m_painter.viewport().adjusted(margin, margin, -margin, -margin);
        // The font has to be set before the line height is taken, as the metrics are those of the
        // painter's current font.
        m_painter.setFont(m_base);
        m_lineH = m_painter.fontMetrics().height() + m_dpi / 20;
        // Comes last because the column edges depend on the body rectangle.
        m_xs = columnEdges();
    }

    bool isActive() const { return m_painter.isActive(); }

    void write()
    {
        bool hasFooter = false;
        for (const GridColumn &c : m_grid->columns())
            hasFooter = hasFooter || c.footer != GridColumn::Footer::None;
        int row = 0;
        int pageNo = 1;
        const int rows = m_grid->rowCount();
        // The body runs at least once, so an empty grid still prints a page with its headings.
        do {
            if (pageNo > 1)
                m_device->newPage();
            pageHead(pageNo);
            drawRow(cellsOf([this](int c) { return m_grid->column(c).title; }), m_bold, false);
            // Keeps two lines free below the records, one for a footer row and one for the page
            // foot. With a body bottom of 3000 and a line height of 50, records end by 2900, the
            // footer row by 2950, and the page foot starts there.
            const int bottom = m_body.bottom() - 2 * m_lineH;
            for (; row < rows && m_y + m_lineH <= bottom; ++row)
                drawRow(cellsOf([this, row](int c) { return m_grid->displayText(row, c); }), m_base, true);
            if (row >= rows && hasFooter && m_y <= bottom)
                drawRow(cellsOf([this](int c) { return m_grid->footerText(c); }), m_bold, true);
            pageFoot(pageNo);
            ++pageNo;
        } while (row < rows);
        // pageNo has already moved past the last table page, so the figure continues the numbering
        // and pageHead draws no title.
        if (!m_page.figure.isNull()) {
            m_device->newPage();
            pageHead(pageNo);
            const QSize room(m_body.width(), m_body.bottom() - 2 * m_lineH - m_y);
            // Fits the figure into the room left, enlarging it if needed, with its proportions
            // kept: 400 by 200 in a room of 1000 by 1000 becomes 1000 by 500.
            const QSize size = m_page.figure.size().scaled(room, Qt::KeepAspectRatio);
            m_painter.drawImage(QRect(QPoint(m_body.left() + (m_body.width() - size.width()) / 2, m_y), size), m_page.figure);
            pageFoot(pageNo);
        }
    }

private:
    // Best-fit column widths: the widest of the title and the cells (a sample
    // of rows for long lists), scaled to fit the page width exactly when the
    // print is fitted or the table is wider than the page.
    QList<int> columnEdges() const
    {
        const int cols = m_grid->columnCount();
        // A wider cell after the first 2000 records does not widen its column; drawRow shortens
        // its text instead.
        const int sample = qMin(m_grid->rowCount(), 2000);
        // Metrics are made for the device, so the widths are in the same units as the page.
        QFontMetrics fm(m_base, m_device);
        QFontMetrics fb(m_bold, m_device);
        QList<double> widths;
        double total = 0;
        for (int c = 0; c < cols; ++c) {
            int w = fb.horizontalAdvance(m_grid->column(c).title);
            for (int r = 0; r < sample; ++r)
                w = qMax(w, fm.horizontalAdvance(m_grid->displayText(r, c)));
            w = qMax(w, fm.horizontalAdvance(m_grid->footerText(c)));
            widths << w + m_dpi / 12;
            total += widths.last();
        }
        // With a body width of 1000, columns totalling 1250 are scaled by 0.8, so one of 250 gets
        // 200. A fitted print also stretches a narrow table. The lower limit of 1.0 avoids
        // dividing by zero when there are no columns.
        const double scale = (m_page.fitToWidth || total > m_body.width()) ? m_body.width() / qMax(1.0, total) : 1.0;
        QList<int> xs{m_body.left()};
        // Each edge builds on the one before, giving one edge more than there are columns; drawRow
        // needs it for the right side of the last cell.
        for (int c = 0; c < cols; ++c)
            xs << xs.last() + int(widths[c] * scale);
        return xs;
    }

    QStringList cellsOf(const std::function<QString(int)> &cell) const
    {
        QStringList cells;
        for (int c = 0; c < m_grid->columnCount(); ++c)
            cells << cell(c);
        return cells;
    }

    // The page header line and, on the first page, the title.
    void pageHead(int pageNo)
    {
        m_y = m_body.top();
        m_painter.setFont(m_base);
        if (!m_page.headerLeft.isEmpty())
            m_painter.drawText(QRect(m_body.left(), m_y, m_body.width(), m_lineH), Qt::AlignLeft | Qt::AlignVCenter, m_page.headerLeft);
        // The line is reserved even without a header text, so the table starts at the same height
        // either way.
        m_y += m_lineH;
        if (pageNo == 1 && !m_page.title.isEmpty()) {
            m_painter.setFont(m_titleFont);
            const int th = m_painter.fontMetrics().height() + m_dpi / 10;
            m_painter.drawText(QRect(m_body.left(), m_y, m_body.width(), th), Qt::AlignCenter, m_page.title);
            m_y += th;
        }
    }

    void drawRow(const QStringList &cells, const QFont &font, bool numericAlign)
    {
        m_painter.setFont(font);
        for (int c = 0; c < cells.size(); ++c) {
            const QRect cell(m_xs[c], m_y, m_xs[c + 1] - m_xs[c], m_lineH);
            m_painter.drawRect(cell);
            const GridColumn::Kind kind = m_grid->column(c).kind;
            // Headings are drawn with numericAlign false and so stay left-aligned above
            // right-aligned numbers.
            const bool right = numericAlign && (kind == GridColumn::Kind::Money || kind == GridColumn::Kind::Number);
            // The text keeps 3 units clear on both sides, hence the 6 taken off the width before
            // it is shortened with an ellipsis.
            m_painter.drawText(cell.adjusted(3, 0, -3, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                               m_painter.fontMetrics().elidedText(cells[c], Qt::ElideRight, cell.width() - 6));
        }
        m_y += m_lineH;
    }

    // The page's foot line: the left and right texts and the page number.
    void pageFoot(int pageNo)
    {
        m_painter.setFont(m_base);
        // Placed from the bottom of the body and not from m_y, so the foot sits at the same height
        // on a half-filled page.
        const QRect foot(m_body.left(), m_body.bottom() - m_lineH, m_body.width(), m_lineH);
        m_painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_page.footerLeft);
        m_painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, m_page.footerRight);
        m_painter.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("第%1页").arg(pageNo));
    }

    QPagedPaintDevice *m_device;
    const GridModel *m_grid;
    const Page &m_page;
    QPainter m_painter;
    const int m_dpi;
    QFont m_base;
    QFont m_bold;
    QFont m_titleFont;
    QRect m_body;
    int m_lineH = 0;
    // The top of the next line to be drawn on the current page.
    int m_y = 0;
    QList<int> m_xs;
};

} // namespace

void render(QPagedPaintDevice *device, const GridModel *grid, const Page &page)
{
    // Many columns go across the page.
    if (grid->columnCount() > 10)
        device->setPageOrientation(QPageLayout::Landscape);
    // Created after the orientation is set, because its constructor starts painting and measures
    // the page.
    PageWriter writer(device, grid, page);
    if (writer.isActive())
        writer.write();
}

void preview(const GridModel *grid, const Page &page)
{
    // The page settings are copied into the callback, but the grid is held only by pointer and
    // must live as long as the preview may draw. Each call renders again from the first record.
    Ui::prompt().printPreview(page.title, [grid, page](QPagedPaintDevice *d) { render(d, grid, page); });
}

} // namespace GridPrinter
