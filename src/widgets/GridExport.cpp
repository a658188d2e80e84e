/*
 * Turns a grid model into SYLK, HTML or tab-separated text and saves the result in the program
 * folder. The three builders only read the model, through displayText and footerText, so a file
 * carries the same formatted values as the screen. Each export function hands its builder's bytes
 * to write, which cleans the file name, asks whether the path is allowed, saves, and opens the
 * file.
 */
#include "GridExport.h"

#include "datastore/OwnFiles.h"

#include "GridModel.h"

#include "datastore/AppContext.h"
#include "datastore/Money.h"
#include "datastore/Prompt.h"

#include <QFile>
#include <QSaveFile>

namespace GridExport {

namespace {

// Decides which cells the HTML table aligns right and which SYLK values go out without quotes.
bool numeric(const GridColumn &c)
{
    return c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Number;
}

// Looks at the declared footer kind, not at its text, so the footer row is still written when its
// texts are empty, as while the records are being counted.
bool hasFooter(const GridModel *g)
{
    for (const GridColumn &c : g->columns())
        if (c.footer != GridColumn::Footer::None)
            return true;
    return false;
}

// A semicolon separates fields in SYLK, so one inside a text is doubled. Quotes would end the
// string and line breaks the record, so they are replaced or removed: a;b"c becomes "a;;b'c".
QString sylkText(QString s)
{
    s.replace(u';', QLatin1String(";;"));
    s.replace(u'"', QLatin1String("'"));
    s.remove(u'\r');
    s.replace(u'\n', u' ');
    return u'"' + s + u'"';
}

QString htmlEscaped(const QString &s) { return s.toHtmlEscaped(); }

// A caption used as a file name stays a name in the program folder.
QString safeName(QString name)
{
    // Path separators, wildcards and control characters each become an underscore: a/b.xls is
    // saved as a_b.xls.
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    if (name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

bool write(const QString &name, const QByteArray &bytes)
{
    // The folder is joined to the name as it stands, so programFolder has to end with a separator.
    const QString path = Globals().programFolder + safeName(name);
    if (const QString refused = OwnFiles::refusal(path); !refused.isEmpty()) {
        Ui::prompt().message(refused, QString(), Prompt::Icon::Error);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an earlier file of that name intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Ui::prompt().message(QStringLiteral("无法写入文件:") + path, QString(), Prompt::Icon::Error);
        return false;
    }
    // Opened only after the commit, so the other program finds the complete file.
    Ui::prompt().openWithSystem(path);
    return true;
}

} // namespace

QByteArray sylk(const GridModel *g, const QString &title)
{
    QStringList out;
    // The ID record has to come first, as readers recognise SYLK by it.
    out << QStringLiteral("ID;PWXL;N;E");
    const int cols = g->columnCount();
    out << QStringLiteral("F;W1 1 6");
    // SYLK counts columns from 1 and column 1 holds the record number, so grid column c lands in
    // column c + 2. A first column of width 2 gives F;W2 2 4, because 4 is the least width.
    for (int c = 0; c < cols; ++c)
        out << QStringLiteral("F;W%1 %1 %2").arg(c + 2).arg(qMax(4, g->column(c).width));
    int y = 1;
    // The title row is written even for an empty title, which keeps the headings in row 2 and the
    // first record in row 3.
    out << QStringLiteral("C;Y%1;X1;K%2").arg(y).arg(sylkText(title));
    ++y;
    out << QStringLiteral("C;Y%1;X1;K%2").arg(y).arg(sylkText(QStringLiteral("序号")));
    for (int c = 0; c < cols; ++c)
        out << QStringLiteral("C;Y%1;X%2;K%3").arg(y).arg(c + 2).arg(sylkText(g->column(c).title));
    for (int r = 0; r < g->rowCount(); ++r) {
        ++y;
        out << QStringLiteral("C;Y%1;X1;K%2").arg(y).arg(r + 1);
        for (int c = 0; c < cols; ++c) {
            // Cells carry their own coordinates, so an empty one can be left out without shifting
            // its neighbours.
            const QString v = g->displayText(r, c);
            if (v.isEmpty())
                continue;
            out << QStringLiteral("C;Y%1;X%2;K%3").arg(y).arg(c + 2).arg(numeric(g->column(c)) ? v : sylkText(v));
        }
    }
    if (hasFooter(g)) {
        ++y;
        for (int c = 0; c < cols; ++c) {
            // Only the sum of a numeric column is written as a number; counts and other footer
            // texts are quoted.
            const QString v = g->footerText(c);
            if (!v.isEmpty())
                out << QStringLiteral("C;Y%1;X%2;K%3").arg(y).arg(c + 2).arg(
                    numeric(g->column(c)) && g->column(c).footer == GridColumn::Footer::Sum ? v : sylkText(v));
        }
    }
    out << QStringLiteral("E");
    return (out.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

QByteArray html(const GridModel *g, const QString &title)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
             .arg(htmlEscaped(title));
    if (!title.isEmpty())
        h += QStringLiteral("<h3>%1</h3>\n").arg(htmlEscaped(title));
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr><th>序号</th>");
    for (int c = 0; c < g->columnCount(); ++c)
        h += QStringLiteral("<th>%1</th>").arg(htmlEscaped(g->column(c).title));
    h += QStringLiteral("</tr>\n");
    for (int r = 0; r < g->rowCount(); ++r) {
        // Shades the second, fourth and further even records, since r counts from 0.
        h += r % 2 ? QStringLiteral("<tr bgcolor=\"#eef3fa\">") : QStringLiteral("<tr>");
        h += QStringLiteral("<td align=\"right\">%1</td>").arg(r + 1);
        // Both markers are filled by one arg call, so a cell text that contains %1 or %2 is kept
        // as it is.
        for (int c = 0; c < g->columnCount(); ++c)
            h += QStringLiteral("<td%1>%2</td>")
                     .arg(numeric(g->column(c)) ? QStringLiteral(" align=\"right\"") : QString(),
                          htmlEscaped(g->displayText(r, c)));
        h += QStringLiteral("</tr>\n");
    }
    if (hasFooter(g)) {
        h += QStringLiteral("<tr><td></td>");
        for (int c = 0; c < g->columnCount(); ++c)
            h += QStringLiteral("<td><b>%1</b></td>").arg(htmlEscaped(g->footerText(c)));
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h.toUtf8();
}

QByteArray text(const GridModel *g, const QString &title)
{
    // Tabs and line feeds would break the columns and rows, so they become spaces, and quotes are
    // doubled: a"b becomes "a""b".
    auto quoted = [](QString s) {
        s.replace(u'"', QLatin1String("\"\""));
        s.replace(u'\t', u' ');
        s.replace(u'\n', u' ');
        return u'"' + s + u'"';
    };
    QStringList lines;
    if (!title.isEmpty())
        lines << title;
    QStringList head{quoted(QStringLiteral("序号"))};
    for (int c = 0; c < g->columnCount(); ++c)
        head << quoted(g->column(c).title);
    lines << head.join(u'\t');
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList row{QString::number(r + 1)};
        for (int c = 0; c < g->columnCount(); ++c)
            row << quoted(g->displayText(r, c));
        lines << row.join(u'\t');
    }
    if (hasFooter(g)) {
        // The empty first item stands under the record numbers and keeps the footers below their
        // own columns.
        QStringList foot{QString()};
        for (int c = 0; c < g->columnCount(); ++c)
            foot << quoted(g->footerText(c));
        lines << foot.join(u'\t');
    }
    return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

bool ExportGridSylk(const GridModel *grid, const QString &title, const QString &nameBase)
{
    return write(nameBase + QStringLiteral(".xls"), sylk(grid, title));
}

bool ExportGridHtml(const GridModel *grid, const QString &title)
{
    // The name is fixed, so each HTML export replaces the one before it.
    return write(QStringLiteral("wwexporttest.html"), html(grid, title));
}

bool ExportGridText(const GridModel *grid, const QString &title)
{
    return write(QStringLiteral("wwexporttest.txt"), text(grid, title));
}

} // namespace GridExport
