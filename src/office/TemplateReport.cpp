#include "TemplateReport.h"

#include "SpreadsheetApp.h"

#include "datastore/Config.h"
#include "datastore/DataModule1.h"
#include "datastore/DbError.h"
#include "datastore/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>

namespace {

struct Field
{
    int row;
    int col;
    QString name;
    bool picture;
};

struct Layout
{
    int start = -1;        // first row of the detail region
    int end = -1;          // last row of the detail region
    int pageBreak = 0;     // records per page, 0 for none
    QList<Field> fields;
};

QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    return v.toString().trimmed();
}

// "[name]": the first "]" at the third character or later, not a "[参数-" cell.
bool fieldName(const QString &text, QString *name)
{
    if (!text.startsWith(u'[') || text.contains(QStringLiteral("[参数-")))
        return false;
    const qsizetype close = text.indexOf(u']');
    if (close < 2)
        return false;
    *name = text.mid(1, close - 1);
    return true;
}

// "[参数-n]": the item number n, or 0 when the cell is no parameter cell or n is no number.
int parameterItem(const QString &text)
{
    if (!text.contains(QStringLiteral("[参数")) || !text.endsWith(u']'))
        return 0;
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return 0;
    bool ok = false;
    const int n = text.mid(dash + 1, text.size() - dash - 2).toInt(&ok);
    return ok ? n : 0;
}

Layout scan(const QList<QVariantList> &cells)
{
    Layout l;
    for (int r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < cells[r].size(); ++c) {
            const QString t = cellText(cells[r][c]);
            if (c == 0 && l.start < 0 && t.contains(QStringLiteral("<细节"))) {
                l.start = r;
                const qsizetype comma = t.indexOf(u',');
                if (comma >= 0) {
                    bool ok = false;
                    const int n = t.mid(comma + 1, t.size() - comma - 2).toInt(&ok);
                    l.pageBreak = ok && n > 0 ? n : 0;
                }
            }
            if (c == 0 && l.end < 0 && t.contains(QStringLiteral("</细节>")))
                l.end = r;
            QString name;
            if (fieldName(t, &name))
                l.fields << Field{r, c, name, name.contains(QStringLiteral("图片")) || name.contains(QLatin1String("image"))};
        }
    }
    if (l.end < 0)
        l.end = l.start;
    return l;
}

QString expand(const QString &path) { return Config::resolvePath(path); }

// The messages of the run of reports under way (or the last one): a run says
// what went wrong once, at its end, instead of once per report.
bool g_collecting = false;
QStringList g_runMessages;

void fail(const QString &text)
{
    if (g_collecting) {
        if (!g_runMessages.contains(text))
            g_runMessages << text;
        return;
    }
    Ui::prompt().message(text);
}

// The most rows one sheet of the output's format holds.
int sheetRowLimit(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".xls")) ? 65536 : 1048576;
}

// Workbooks kept open between calls: a run of tickets appends to the same
// output and reads the same template, so neither is loaded again as long as
// the file on disk is the one this program last saved or read.
struct OpenBook
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    SpreadsheetApp::Doc doc = 0;
    bool widthsSet = false;   // the output sheet has the template's column widths
    bool matches(const QString &p) const
    {
        const QFileInfo fi(p);
        return doc != 0 && path == fi.absoluteFilePath() && fi.exists() && fi.lastModified() == modified && fi.size() == size;
    }
    void remember(const QString &p, SpreadsheetApp::Doc d)
    {
        const QFileInfo fi(p);
        path = fi.absoluteFilePath();
        modified = fi.lastModified();
        size = fi.size();
        doc = d;
    }
    void forget(SpreadsheetApp &app)
    {
        if (doc) {
            try {
                app.close(doc);
            } catch (const SpreadsheetError &e) {
                // An office that is gone took the document with it.
                qWarning("template not closed: %s", qPrintable(e.text()));
            }
        }
        doc = 0;
        path.clear();
        widthsSet = false;
    }
};

OpenBook g_template;
OpenBook g_output;

} // namespace

namespace {

// The run of several reports into one output (a run of tickets), while a
// ReportBatch lives. The output is saved when the run ends and after a report
// that fails; an office that dies in the middle takes the unsaved output with
// it, so the reports filled since the last save are kept to be filled again.
struct Batch
{
    bool active = false;
    QString pendingPath;            // the output filled and not yet saved
    QList<ReportRequest> filled;    // the reports filled since the output was last saved
};
Batch g_batch;

// The report's work sheet in the output workbook, and what the filling needs.
struct Prepared
{
    SpreadsheetApp::Doc out = 0;
    int work = 0;
    QList<QVariantList> cells;   // the template sheet as copied
    int columns = 0;
    Layout layout;
};

// A run appends each report straight into the output sheet. The template
// (its marker column taken away) is kept in the output as a pattern sheet,
// its footer rows moved above its header and its detail rows repeated as
// often as the longest report so far needs. A report is then one copy from
// the pattern (the previous report's footer, the header, its detail rows) and
// one bulk write of their values; the last footer is written when the output
// is saved, and the pattern sheet never is.
struct Appending
{
    SpreadsheetApp::Doc out = 0;   // the output this state is of; 0: none
    QString outputSheet;
    int target = -1;               // the output sheet's index
    int pattern = -1;              // the pattern sheet's index; -1 while the output has none
    bool setWidths = false;        // an output sheet found in the file takes the template's widths
    int repeated = 0;              // detail blocks in the pattern
    int nextRow = 0;               // where the next report starts
    int fitFrom = 0;               // the first row this run wrote, for the row heights
    int footerAt = -1;             // the row of the last report's footer not yet written, -1 when none
    QList<QVariantList> footer;    // its values, up to its last line with content
    bool broken = false;           // a report failed after its copy: rows from footerAt (or nextRow) go
    // The values of the rows copied so far and not yet written, from row bufferAt on: the copies
    // bring the template's texts, the values follow in one bulk write now and then.
    int bufferAt = 0;
    QList<QVariantList> buffer;
    void bufferLines(int row, const QList<QVariantList> &lines)
    {
        if (buffer.isEmpty())
            bufferAt = row;
        // A report may begin on the empty last lines of the one before it.
        buffer.resize(qMax<qsizetype>(0, row - bufferAt));
        buffer << lines;
    }
};
// Rows buffered before they are written.
constexpr int BufferedRows = 4096;
Appending g_append;

// The template as read for a run.
struct TemplateRead
{
    SpreadsheetApp::Doc doc = 0;
    QString sheetName;
    int sheet = -1;
    QList<QVariantList> cells;     // the marker column included
    Layout layout;
    bool formulasAround = false;   // formulas above or below the detail rows that refer to cells keep a run on whole work sheets
};
TemplateRead g_read;

void finishAppending(SpreadsheetApp &app);

void savePending(SpreadsheetApp &app)
{
    if (g_batch.pendingPath.isEmpty() || !g_output.doc || !app.isOpen(g_output.doc))
        return;
    finishAppending(app);
    // A work sheet of a report that failed half way is not part of the output.
    for (int i = app.sheetCount(g_output.doc) - 1; i >= 0; --i)
        if (app.sheetName(g_output.doc, i) == ReportWorkSheet && app.sheetCount(g_output.doc) > 1)
            app.removeSheet(g_output.doc, i);
    // A sheet longer than the format holds would be cut off when saved: the
    // output is not saved at all, so that no ticket is missing or half.
    const int limit = sheetRowLimit(g_batch.pendingPath);
    for (int i = 0; i < app.sheetCount(g_output.doc); ++i)
        if (app.usedArea(g_output.doc, i).height() > limit)
            throw SpreadsheetError(QStringLiteral("输出的内容超过了一张工作表的最大行数(%1行)，文件没有保存:%2。请缩小范围分几次输出%3。")
                                       .arg(limit)
                                       .arg(QDir::toNativeSeparators(g_batch.pendingPath),
                                            limit == 65536 ? QStringLiteral("，或者输出为.xlsx文件") : QString()));
    app.saveAs(g_output.doc, g_batch.pendingPath);
    g_output.remember(g_batch.pendingPath, g_output.doc);
    g_batch.pendingPath.clear();
    g_batch.filled.clear();
}

// Whether the output workbook held open is the output file's newest state.
bool heldOutput(SpreadsheetApp &app, const QString &outputFile)
{
    return g_output.doc != 0 && app.isRunning() && app.isOpen(g_output.doc)
        && (g_output.matches(outputFile) || (g_batch.active && g_batch.pendingPath == QFileInfo(outputFile).absoluteFilePath()));
}

// The template workbook, opened or kept; 0 after a message.
SpreadsheetApp::Doc openTemplate(SpreadsheetApp &app, const QString &templateFile)
{
    if (g_template.matches(templateFile) && app.isRunning() && app.isOpen(g_template.doc))
        return g_template.doc;
    g_template.forget(app);
    SpreadsheetApp::Doc tmpl = 0;
    try {
        tmpl = app.open(templateFile, true);
    } catch (const SpreadsheetError &) {
        fail(QStringLiteral("打开模板文件:") + templateFile + QStringLiteral("出错!"));
        return 0;
    }
    g_template.remember(templateFile, tmpl);
    return tmpl;
}

void dropOutput(SpreadsheetApp &app)
{
    g_output.forget(app);
    g_append = Appending();
}

} // namespace

bool IsFileInUse(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    const QFileInfo fi(path);
    // LibreOffice and other office programs leave a lock file beside an open workbook.
    if (QFile::exists(fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + u'#'))
        return true;
    QFile f(path);
    return !f.open(QIODevice::ReadWrite);
}

namespace {

// Opens (or keeps) the template and the output, and copies the template sheet
// into the output as the report's work sheet. Throws SpreadsheetError; false
// after a message when the template cannot be opened.
bool PrepareReportWorkbook(SpreadsheetApp &app, const ReportRequest &request, const QString &templateFile,
                           const QString &outputFile, Prepared *p)
{
    const SpreadsheetApp::Doc tmpl = openTemplate(app, templateFile);
    if (!tmpl)
        return false;
    int templateSheet = app.sheetIndex(tmpl, request.templateSheet);
    if (templateSheet < 0)
        templateSheet = 0;
    // Within a batch the output held open is the newest state of the file, saved or not.
    const bool held = heldOutput(app, outputFile);
    const bool append = request.newFile == 0 && (QFileInfo(outputFile).isFile() || held);
    SpreadsheetApp::Doc out = 0;
    if (append && held) {
        out = g_output.doc;
    } else {
        dropOutput(app);
        g_batch.pendingPath.clear();
        out = append ? app.open(outputFile) : app.create();
    }
    if (out != g_output.doc)
        g_output.widthsSet = false;
    g_output.doc = out;
    const int c = app.sheetCount(out);
    int work = app.copySheet(out, tmpl, templateSheet, c);
    if (!append) {
        // A new output holds only the copied sheet.
        for (int i = 0; i < c; ++i)
            app.removeSheet(out, 0);
        work = 0;
    }
    // A work sheet left by an interrupted run goes first.
    for (int i = 0; i < app.sheetCount(out); ++i) {
        if (i != work && app.sheetName(out, i) == ReportWorkSheet) {
            app.removeSheet(out, i);
            if (i < work)
                --work;
            break;
        }
    }
    app.setSheetName(out, work, ReportWorkSheet);
    p->out = out;
    p->work = work;
    const QSize used = app.usedArea(out, work);
    p->cells = app.data(out, work, 0, 0, used.height(), used.width());
    p->columns = used.width();
    p->layout = scan(p->cells);
    return true;
}

// Rows first .. first + count - 1 of the template as values, the marker column left out.
QList<QVariantList> templateLines(const QList<QVariantList> &cells, int first, int count, int cols)
{
    QList<QVariantList> lines;
    for (int i = 0; i < count; ++i) {
        QVariantList line;
        for (int c = 1; c <= cols; ++c)
            line << (first + i < cells.size() ? cells[first + i].value(c) : QVariant(QString()));
        lines << line;
    }
    return lines;
}

// The detail rows of the statement's current record: the template's block
// with its fields filled, appended to *lines; the pictures to place (column,
// row counted from firstRow) to *pictures.
void recordLines(const SqlStatement &q, const Layout &layout, const QList<QVariantList> &block, int firstRow,
                 QList<QVariantList> *lines, QList<std::pair<QPoint, QString>> *pictures)
{
    for (int i = 0; i < block.size(); ++i) {
        QVariantList line = block[i];
        for (const Field &f : layout.fields) {
            if (f.row != layout.start + i || f.col < 1)
                continue;
            const QVariant v = q.value(f.name);
            if (f.picture) {
                line[f.col - 1] = QString();
                const QString path = expand(v.toString());
                if (!v.toString().isEmpty() && QFileInfo(path).isFile())
                    *pictures << std::make_pair(QPoint(f.col - 1, firstRow + i), path);
            } else if (v.isNull()) {
                line[f.col - 1] = QString();
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                line[f.col - 1] = v.toDouble();
            } else {
                line[f.col - 1] = v.toString();
            }
        }
        *lines << line;
    }
}

// Template lines with their "[参数-n]" cells given the n-th item of a comma list.
void fillParameterLines(QList<QVariantList> *lines, const QString &list)
{
    const QStringList items = list.split(u',');
    for (QVariantList &line : *lines)
        for (QVariant &v : line) {
            const int item = parameterItem(cellText(v));
            if (item >= 1 && item <= items.size())
                v = items[item - 1];
        }
}

// Runs the report's statement on the data module's report statement and
// checks that every field the template names is one of its columns; false
// after a message otherwise.
bool OpenReportStatement(const ReportRequest &request, const Layout &layout)
{
    if (!DataModule1() || !DataModule1()->accountOpen()) {
        fail(QStringLiteral("无法连接数据库!"));
        return false;
    }
    SqlStatement &q = DataModule1()->ADOQueryForExcelReport;
    q.setSql(request.statement);
    if (const DbResult opened = q.open(); !opened) {
        fail(opened.message());
        return false;
    }
    const QStringList columns = q.fieldNames();
    for (const Field &f : layout.fields) {
        if (!columns.contains(f.name)) {
            q.close();
            fail(QStringLiteral("报表模板中字段定义 ") + f.name + (f.picture ? QStringLiteral("{pic}") : QString())
                 + QStringLiteral(" 在查询结果中不存在，请修改报表模板或者查询语句!"));
            return false;
        }
    }
    return true;
}

// Fills the work sheet: the detail rows once per record of the statement
// (inserted, copied and written in bulk), the parameter cells above and below.
// Throws SpreadsheetError; false after a message when the template or the
// statement do not fit each other.
bool FillTemplateSheet(SpreadsheetApp &app, const ReportRequest &request, const Prepared &p)
{
    const Layout &layout = p.layout;
    const QList<QVariantList> &cells = p.cells;
    if (layout.fields.size() > MaxTemplateFields) {
        fail(QStringLiteral("报表模板中的字段超过%1个，请简化报表模板！").arg(MaxTemplateFields));
        return false;
    }
    if (layout.start < 0) {
        fail(QStringLiteral("在模板文件中没有发现字段定义,请检查模板是否符合制作规则！"));
        return false;
    }
    const SpreadsheetApp::Doc out = p.out;
    const int work = p.work;
    app.removeColumn(out, work, 0);
    const int cols = qMax(1, p.columns - 1);
    if (!OpenReportStatement(request, layout))
        return false;
    SqlStatement &q = DataModule1()->ADOQueryForExcelReport;
    const int S0 = layout.start;
    const int S1 = layout.end;
    const int H = S1 - S0 + 1;
    const int n = q.recordCount();
    int E = S1 + 1;
    if (n > 0) {
        Ui::prompt().progressBegin(QStringLiteral("进度"), n + 3);
        // The detail rows, once per record: rows inserted and the block
        // copied into them, doubling the copied blocks each time.
        if (n > 1) {
            app.insertRows(out, work, S1 + 1, (n - 1) * H);
            int done = 1;
            while (done < n) {
                const int blocks = qMin(done, n - done);
                app.copyRange(out, work, QRect(0, S0, cols, blocks * H), work, S0 + done * H, 0);
                done += blocks;
            }
        }
        // The values in one bulk write over all blocks.
        const QList<QVariantList> block = templateLines(cells, S0, H, cols);
        QList<QVariantList> values;
        QList<std::pair<QPoint, QString>> pictures;
        int sinceBreak = 0;
        for (int k = 0; k < n; ++k) {
            q.setPosition(k);
            recordLines(q, layout, block, S0 + k * H, &values, &pictures);
            if (layout.pageBreak > 0 && ++sinceBreak == layout.pageBreak) {
                sinceBreak = 0;
                app.setPageBreak(out, work, S0 + (k + 1) * H);
            }
            Ui::prompt().progressStep(k + 1);
        }
        app.setData(out, work, S0, 0, values);
        for (const auto &pic : pictures)
            app.addPicture(out, work, pic.first.y(), pic.first.x(), pic.second);
        E = S0 + n * H;
    }
    q.close();
    // Parameter cells above and below the records.
    auto fillParameters = [&](int firstRow, int lastRow, int sourceOffset, const QString &list) {
        const QStringList items = list.split(u',');
        for (int r = firstRow; r <= lastRow; ++r) {
            const int src = r - sourceOffset;
            if (src < 0 || src >= cells.size())
                continue;
            for (int c2 = 1; c2 < cells[src].size(); ++c2) {
                const int item = parameterItem(cellText(cells[src][c2]));
                if (item >= 1 && item <= items.size())
                    app.setData(out, work, r, c2 - 1, {{items[item - 1]}});
            }
        }
    };
    fillParameters(0, S0 - 1, 0, request.headerList);
    fillParameters(E, E + 100, n > 0 ? (n - 1) * H : 0, request.footerList);
    app.fitRowHeights(out, work, app.usedArea(out, work).height());
    Ui::prompt().progressEnd();
    return true;
}

// Appends the work sheet to the output sheet (or makes it the output sheet)
// and saves the output, or within a batch leaves the saving to its end.
void MergeReportSheet(SpreadsheetApp &app, const ReportRequest &request, const QString &outputFile, const Prepared &p)
{
    const SpreadsheetApp::Doc out = p.out;
    const int work = p.work;
    const int target = app.sheetIndex(out, request.outputSheet);
    if (target >= 0 && target != work) {
        const QSize w = app.usedArea(out, work);
        const int u = app.usedArea(out, target).height();
        const int pasteRow = u <= 1 ? 0 : u;
        app.copyRange(out, work, QRect(0, 0, w.width(), w.height()), target, pasteRow, 0);
        // The pasted rows take the fitted heights the work sheet has.
        app.fitRowHeights(out, target, w.height(), pasteRow);
        // The template's column widths, once per output held open (each width costs the office a layout pass).
        if (!g_output.widthsSet) {
            for (int j = 0; j < w.width(); ++j)
                app.setColumnWidth(out, target, j, app.columnWidth(out, work, j));
            g_output.widthsSet = true;
        }
        app.removeSheet(out, work);
    } else {
        app.setSheetName(out, work, request.outputSheet);
    }
    if (g_batch.active) {
        g_batch.pendingPath = QFileInfo(outputFile).absoluteFilePath();
        return;
    }
    app.saveAs(out, outputFile);
    g_output.remember(outputFile, out);
}

void flushLines(SpreadsheetApp &app)
{
    Appending &a = g_append;
    if (a.buffer.isEmpty())
        return;
    app.setData(a.out, a.target, a.bufferAt, 0, a.buffer);
    a.buffer.clear();
}

// Writes the last report's footer, fits the heights of the rows the run
// wrote and takes the pattern sheet away; a report that failed half way is
// taken away first.
void finishAppending(SpreadsheetApp &app)
{
    Appending &a = g_append;
    if (a.out == 0 || a.out != g_output.doc || a.target < 0)
        return;
    if (a.broken) {
        const int from = a.footerAt >= 0 ? a.footerAt : a.nextRow;
        app.removeRows(a.out, a.target, from, qMax(0, app.usedArea(a.out, a.target).height() - from));
        if (!a.buffer.isEmpty())
            a.buffer.resize(qBound(qsizetype(0), qsizetype(from - a.bufferAt), a.buffer.size()));
        a.broken = false;
    }
    if (a.footerAt >= 0 && a.pattern >= 0) {
        app.copyRange(a.out, a.pattern, QRect(0, 0, int(a.footer.first().size()), int(a.footer.size())), a.target, a.footerAt, 0);
        a.bufferLines(a.footerAt, a.footer);
        a.footerAt = -1;
    }
    flushLines(app);
    app.setBulkChanges(a.out, false);
    const int end = app.usedArea(a.out, a.target).height();
    app.fitRowHeights(a.out, a.target, end - a.fitFrom, a.fitFrom);
    a.fitFrom = a.nextRow;
    if (a.pattern >= 0) {
        app.removeSheet(a.out, a.pattern);
        a.pattern = -1;
    }
}

enum class Appended { Done, Failed, Unsuitable };

} // namespace

bool PositionFreeFormula(const QString &formula)
{
    static const QRegularExpression texts(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression reference(QStringLiteral("(\\$?[A-Za-z]{1,3}\\$?[0-9]+)|[:!\\[]|\\b(R|C)\\[?-?[0-9]"));
    QString bare = formula;
    bare.remove(texts);
    return !reference.match(bare).hasMatch();
}

namespace {

// Appends one report of a run to the output sheet (see Appending). Throws
// SpreadsheetError; Unsuitable when the template or the statement ask for
// the whole work sheet (formulas around the detail rows, no records, a
// template that is refused).
Appended AppendReport(SpreadsheetApp &app, const ReportRequest &request, const QString &templateFile, const QString &outputFile)
{
    const SpreadsheetApp::Doc tmpl = openTemplate(app, templateFile);
    if (!tmpl)
        return Appended::Failed;
    TemplateRead &t = g_read;
    if (t.doc != tmpl || t.sheetName != request.templateSheet) {
        t = TemplateRead();
        t.sheet = qMax(0, app.sheetIndex(tmpl, request.templateSheet));
        const QSize used = app.usedArea(tmpl, t.sheet);
        t.cells = app.data(tmpl, t.sheet, 0, 0, used.height(), used.width());
        t.layout = scan(t.cells);
        if (t.layout.start >= 0) {
            const QList<QStringList> f = app.formulas(tmpl, t.sheet, 0, 0, used.height(), used.width());
            for (int r = 0; r < f.size(); ++r)
                if (r < t.layout.start || r > t.layout.end)
                    for (const QString &text : f[r])
                        t.formulasAround = t.formulasAround || (text.startsWith(u'=') && !PositionFreeFormula(text));
        }
        t.doc = tmpl;
        t.sheetName = request.templateSheet;
    }
    const Layout &layout = t.layout;
    if (layout.start < 0 || layout.fields.size() > MaxTemplateFields || t.formulasAround)
        return Appended::Unsuitable;
    if (!OpenReportStatement(request, layout))
        return Appended::Failed;
    SqlStatement &q = DataModule1()->ADOQueryForExcelReport;
    const int n = q.recordCount();
    if (n == 0) {
        q.close();
        return Appended::Unsuitable;
    }
    const int cols = qMax(1, int(t.cells.isEmpty() ? 0 : t.cells.first().size()) - 1);
    const int S0 = layout.start, H = layout.end - layout.start + 1;
    const int F = qMax(0, int(t.cells.size()) - layout.end - 1);

    // The output and its sheet.
    Appending &a = g_append;
    const bool held = heldOutput(app, outputFile);
    const bool append = request.newFile == 0 && (QFileInfo(outputFile).isFile() || held);
    if (!(append && held)) {
        dropOutput(app);
        g_batch.pendingPath.clear();
        g_output.doc = append ? app.open(outputFile) : app.create();
    }
    if (a.out != g_output.doc || a.outputSheet != request.outputSheet) {
        finishAppending(app);
        a = Appending();
        a.out = g_output.doc;
        a.outputSheet = request.outputSheet;
        app.setBulkChanges(a.out, true);
        // A work sheet left by an interrupted run goes first.
        for (int i = app.sheetCount(a.out) - 1; i >= 0; --i)
            if (app.sheetName(a.out, i) == ReportWorkSheet && app.sheetCount(a.out) > 1)
                app.removeSheet(a.out, i);
        a.target = append ? app.sheetIndex(a.out, request.outputSheet) : -1;
        if (a.target >= 0) {
            const int used = app.usedArea(a.out, a.target).height();
            a.nextRow = used <= 1 ? 0 : used;
            a.setWidths = !g_output.widthsSet;
        } else {
            // A new output sheet is the template's sheet emptied: its widths and page set-up stay.
            const int c = app.sheetCount(a.out);
            a.target = app.copySheet(a.out, tmpl, t.sheet, c);
            if (!append) {
                for (int i = 0; i < c; ++i)
                    app.removeSheet(a.out, 0);
                a.target = 0;
            }
            app.setSheetName(a.out, a.target, request.outputSheet);
            app.removeColumn(a.out, a.target, 0);
            app.removeRows(a.out, a.target, 0, int(t.cells.size()));
            a.nextRow = 0;
        }
        g_output.widthsSet = true;
        a.fitFrom = a.nextRow;
    }
    if (a.pattern < 0) {
        a.pattern = app.copySheet(a.out, tmpl, t.sheet, app.sheetCount(a.out));
        app.setSheetName(a.out, a.pattern, ReportWorkSheet);
        app.removeColumn(a.out, a.pattern, 0);
        if (F > 0) {
            app.insertRows(a.out, a.pattern, 0, F);
            app.copyRange(a.out, a.pattern, QRect(0, F + layout.end + 1, cols, F), a.pattern, 0, 0);
            app.removeRows(a.out, a.pattern, F + layout.end + 1, F);
        }
        a.repeated = 1;
        if (a.setWidths) {
            for (int j = 0; j < cols; ++j)
                app.setColumnWidth(a.out, a.target, j, app.columnWidth(a.out, a.pattern, j));
            a.setWidths = false;
        }
    }
    while (a.repeated < n) {
        app.copyRange(a.out, a.pattern, QRect(0, F + S0, cols, a.repeated * H), a.pattern, F + S0 + a.repeated * H, 0);
        a.repeated *= 2;
    }

    // The values: the previous report's footer when it joins this report, the header, the records.
    QList<QVariantList> lines;
    int copyFrom = F;   // the pattern's first row copied
    int at = a.nextRow;
    if (a.footerAt >= 0 && int(a.footer.size()) == F && a.footerAt + F == a.nextRow) {
        lines = a.footer;
        copyFrom = 0;
        at = a.footerAt;
    } else if (a.footerAt >= 0) {
        // A footer whose last lines are empty: the next report begins inside it.
        a.broken = true;
        app.copyRange(a.out, a.pattern, QRect(0, 0, cols, int(a.footer.size())), a.target, a.footerAt, 0);
        a.bufferLines(a.footerAt, a.footer);
    }
    QList<QVariantList> header = templateLines(t.cells, 0, S0, cols);
    fillParameterLines(&header, request.headerList);
    lines << header;
    const QList<QVariantList> block = templateLines(t.cells, S0, H, cols);
    QList<std::pair<QPoint, QString>> pictures;
    for (int k = 0; k < n; ++k) {
        q.setPosition(k);
        recordLines(q, layout, block, a.nextRow + S0 + k * H, &lines, &pictures);
    }
    q.close();
    QList<QVariantList> footer = templateLines(t.cells, layout.end + 1, F, cols);
    fillParameterLines(&footer, request.footerList);

    a.broken = true;
    app.copyRange(a.out, a.pattern, QRect(0, copyFrom, cols, F - copyFrom + S0 + n * H), a.target, at, 0);
    a.bufferLines(at, lines);
    // Where this report ends: after its last line with content, as the used area of the sheet counts.
    const int footerAt = a.nextRow + S0 + n * H;
    auto hasContent = [](const QVariantList &line) {
        for (const QVariant &v : line)
            if (!cellText(v).isEmpty())
                return true;
        return false;
    };
    int end = footerAt + F;
    while (end > footerAt && !hasContent(footer[end - footerAt - 1]))
        --end;
    if (end == footerAt) {
        const QList<QVariantList> own = lines.mid(lines.size() - (S0 + n * H));
        while (end > a.nextRow && !hasContent(own[end - a.nextRow - 1]))
            --end;
    }
    footer = footer.mid(0, qMax(0, end - footerAt));
    const int reportRow = a.nextRow;
    a.footerAt = footer.isEmpty() ? -1 : footerAt;
    a.footer = footer;
    a.nextRow = end <= 1 ? 0 : end;
    a.broken = false;
    if (a.buffer.size() >= BufferedRows)
        flushLines(app);

    if (layout.pageBreak > 0)
        for (int k = layout.pageBreak; k <= n; k += layout.pageBreak)
            app.setPageBreak(a.out, a.target, reportRow + S0 + k * H);
    for (const auto &pic : pictures)
        app.addPicture(a.out, a.target, pic.first.y(), pic.first.x(), pic.second);

    g_batch.pendingPath = QFileInfo(outputFile).absoluteFilePath();
    return Appended::Done;
}

} // namespace

namespace {

// One report: appended within a run, or filled on a work sheet of its own.
// Throws SpreadsheetError; false after a message.
bool runReport(SpreadsheetApp &app, const ReportRequest &request)
{
    const QString templateFile = expand(request.templateFile);
    const QString outputFile = expand(request.outputFile);
    if (g_batch.active) {
        switch (AppendReport(app, request, templateFile, outputFile)) {
        case Appended::Done:
            return true;
        case Appended::Failed:
            return false;
        case Appended::Unsuitable:
            // This report takes the whole work sheet; the run goes on from what it leaves.
            finishAppending(app);
            g_append = Appending();
            break;
        }
    }
    Prepared p;
    if (!PrepareReportWorkbook(app, request, templateFile, outputFile, &p))
        return false;
    if (!FillTemplateSheet(app, request, p))
        return false;
    MergeReportSheet(app, request, outputFile, p);
    return true;
}

// After the office died in the middle of a run: a new office fills the
// output again from its last saved state and the reports filled since.
// Throws SpreadsheetError; false after a message.
bool refillRun(SpreadsheetApp &app)
{
    if (g_batch.filled.isEmpty() || (g_output.doc && app.isRunning() && app.isOpen(g_output.doc)))
        return true;
    if (const DbResult started = app.start(); !started)
        throw SpreadsheetError(started.message());
    const QList<ReportRequest> again = g_batch.filled;
    g_batch.filled.clear();
    g_batch.pendingPath.clear();
    g_template.forget(app);
    dropOutput(app);
    for (const ReportRequest &r : again) {
        if (!runReport(app, r))
            return false;
        g_batch.filled << r;
    }
    return true;
}

} // namespace

bool RunTemplateReport(const ReportRequest &request)
{
    if (request.outputSheet.trimmed().isEmpty()) {
        fail(QStringLiteral("没有定义输出工作表的名称！无法生成Excel报表"));
        return false;
    }
    const QString templateFile = expand(request.templateFile);
    const QString outputFile = expand(request.outputFile);
    // Within a batch the output is this program's own until the batch ends.
    const bool ours = g_batch.active && g_batch.pendingPath == QFileInfo(outputFile).absoluteFilePath();
    if (!ours && IsFileInUse(outputFile)) {
        fail(QStringLiteral("输出文件:") + request.outputFile + QStringLiteral("已经被打开，请关闭后再运行！"));
        return false;
    }
    SpreadsheetApp &app = SpreadsheetApp::instance();
    if (!app.start()) {
        fail(QStringLiteral("无法创建excel文件，请检查是否安装了Excel!"));
        return false;
    }
    if (!QFileInfo(templateFile).isFile()) {
        fail(QStringLiteral("模板文件不存在!"));
        return false;
    }
    auto closeAll = [&app] {
        // What the batch filled before this report is kept.
        try {
            savePending(app);
        } catch (const SpreadsheetError &e) {
            // The failure that ends the batch has been told; this one is logged.
            qWarning("the batch's earlier reports not saved: %s", qPrintable(e.text()));
        }
        g_template.forget(app);
        dropOutput(app);
        g_batch.pendingPath.clear();
        g_batch.filled.clear();
    };
    Ui::BusyCursor busy;
    // Within a run, an office that dies is started again once and the run goes on.
    for (int attempt = 0;; ++attempt) {
        try {
            if (g_batch.active && !refillRun(app)) {
                busy.release();
                closeAll();
                return false;
            }
            if (!runReport(app, request)) {
                busy.release();
                closeAll();
                return false;
            }
            if (g_batch.active)
                g_batch.filled << request;
            return true;
        } catch (const SpreadsheetError &e) {
            Ui::prompt().progressEnd();
            if (g_batch.active && attempt == 0 && !app.isRunning())
                continue;
            busy.release();
            fail(e.text());
            closeAll();
            return false;
        }
    }
}

ReportBatch::ReportBatch()
{
    g_append = Appending();
    g_batch = Batch();
    g_batch.active = true;
    g_collecting = true;
    g_runMessages.clear();
}

QStringList ReportBatch::messages() const { return g_runMessages; }

bool ReportBatch::finish()
{
    if (!g_batch.active) {
        g_collecting = false;
        return true;
    }
    SpreadsheetApp &app = SpreadsheetApp::instance();
    for (int attempt = 0;; ++attempt) {
        try {
            if (refillRun(app)) {
                savePending(app);
                g_batch.active = false;
                g_collecting = false;
                return true;
            }
        } catch (const SpreadsheetError &e) {
            if (attempt == 0 && !app.isRunning())
                continue;
            fail(e.text());
        }
        g_batch = Batch();
        g_collecting = false;
        dropOutput(app);
        return false;
    }
}

ReportBatch::~ReportBatch() { finish(); }

DbResult ReadWorkbookSheet(const QString &file, int sheetNumber, QList<QStringList> *cells, QList<QVariantList> *values)
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    if (!app.start())
        return DbFailure::other(QStringLiteral("打开Excel失败"));
    SpreadsheetApp::Doc d = -1;
    try {
        d = app.open(file);
        const int count = app.sheetCount(d);
        if (sheetNumber < 1 || sheetNumber > count) {
            app.close(d);
            return DbFailure::other(QStringLiteral("工作簿中没有第%1个工作表(共%2个)").arg(sheetNumber).arg(count));
        }
        *cells = app.texts(d, sheetNumber - 1);
        if (values) {
            const QSize used = app.usedArea(d, sheetNumber - 1);
            *values = used.isEmpty() ? QList<QVariantList>() : app.data(d, sheetNumber - 1, 0, 0, used.height(), used.width());
        }
        app.close(d);
        return {};
    } catch (const SpreadsheetError &e) {
        if (d >= 0 && app.isOpen(d))
            app.close(d);
        return DbFailure::other(e.text());
    }
}

bool OpenWorkbookSheet(const QString &file, int sheetNumber, QList<QStringList> *cells)
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    if (!app.start()) {
        Ui::prompt().message(QStringLiteral("打开Excel失败"), Ui::applicationTitle(), Prompt::Icon::Error);
        return false;
    }
    try {
        const SpreadsheetApp::Doc d = app.open(file);
        const int sheet = qBound(0, sheetNumber - 1, app.sheetCount(d) - 1);
        *cells = app.texts(d, sheet);
        app.close(d);
        return true;
    } catch (const SpreadsheetError &e) {
        Ui::prompt().message(e.text(), Ui::applicationTitle(), Prompt::Icon::Error);
        return false;
    }
}
