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

void fail(const QString &text) { Ui::prompt().message(text); }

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
            } catch (const SpreadsheetError &) {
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

// The run of several reports into one output (a run of tickets), while a ReportBatch lives.
struct Batch
{
    bool active = false;
    QString pendingPath;       // the output filled and not yet saved
    QElapsedTimer sinceSave;
};
Batch g_batch;

// A checkpoint of a batch: the output is saved now and then, so that an office
// that dies in the middle of a long run loses at most the last few seconds.
constexpr qint64 CheckpointMs = 3000;

// The report's work sheet in the output workbook, and what the filling needs.
struct Prepared
{
    SpreadsheetApp::Doc out = 0;
    int work = 0;
    QList<QVariantList> cells;   // the template sheet as copied
    int columns = 0;
    Layout layout;
};

void savePending(SpreadsheetApp &app)
{
    if (g_batch.pendingPath.isEmpty() || !g_output.doc || !app.isOpen(g_output.doc))
        return;
    // A work sheet of a report that failed half way is not part of the output.
    for (int i = app.sheetCount(g_output.doc) - 1; i >= 0; --i)
        if (app.sheetName(g_output.doc, i) == ReportWorkSheet && app.sheetCount(g_output.doc) > 1)
            app.removeSheet(g_output.doc, i);
    app.saveAs(g_output.doc, g_batch.pendingPath);
    g_output.remember(g_batch.pendingPath, g_output.doc);
    g_batch.pendingPath.clear();
    g_batch.sinceSave.restart();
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
    SpreadsheetApp::Doc tmpl = 0;
    if (g_template.matches(templateFile) && app.isRunning() && app.isOpen(g_template.doc)) {
        tmpl = g_template.doc;
    } else {
        g_template.forget(app);
        try {
            tmpl = app.open(templateFile, true);
        } catch (const SpreadsheetError &) {
            fail(QStringLiteral("打开模板文件:") + templateFile + QStringLiteral("出错!"));
            return false;
        }
        g_template.remember(templateFile, tmpl);
    }
    int templateSheet = app.sheetIndex(tmpl, request.templateSheet);
    if (templateSheet < 0)
        templateSheet = 0;
    // Within a batch the output held open is the newest state of the file, saved or not.
    const bool held = g_output.doc != 0 && app.isRunning() && app.isOpen(g_output.doc)
        && (g_output.matches(outputFile) || (g_batch.active && g_batch.pendingPath == QFileInfo(outputFile).absoluteFilePath()));
    const bool append = request.newFile == 0 && (QFileInfo(outputFile).isFile() || held);
    SpreadsheetApp::Doc out = 0;
    if (append && held) {
        out = g_output.doc;
    } else {
        g_output.forget(app);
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
    if (!DataModule1() || !DataModule1()->accountOpen()) {
        fail(QStringLiteral("无法连接数据库!"));
        return false;
    }
    SqlStatement &q = DataModule1()->ADOQueryForExcelReport;
    try {
        q.setSql(request.statement);
        q.open();
    } catch (const DbError &e) {
        fail(e.text());
        return false;
    }
    const QStringList columns = q.fieldNames();
    for (const Field &f : layout.fields) {
        if (!columns.contains(f.name)) {
            fail(QStringLiteral("报表模板中字段定义 ") + f.name + (f.picture ? QStringLiteral("{pic}") : QString())
                 + QStringLiteral(" 在查询结果中不存在，请修改报表模板或者查询语句!"));
            return false;
        }
    }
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
        QList<QVariantList> block;
        for (int i = 0; i < H; ++i) {
            QVariantList line;
            for (int c2 = 1; c2 <= cols; ++c2)
                line << (S0 + i < cells.size() ? cells[S0 + i].value(c2) : QVariant(QString()));
            block << line;
        }
        QList<QVariantList> values;
        QList<std::pair<QPoint, QString>> pictures;
        int sinceBreak = 0;
        for (int k = 0; k < n; ++k) {
            q.setPosition(k);
            for (int i = 0; i < H; ++i) {
                QVariantList line = block[i];
                for (const Field &f : layout.fields) {
                    if (f.row != S0 + i || f.col < 1)
                        continue;
                    const QVariant v = q.value(f.name);
                    if (f.picture) {
                        line[f.col - 1] = QString();
                        const QString path = expand(v.toString());
                        if (!v.toString().isEmpty() && QFileInfo(path).isFile())
                            pictures << std::make_pair(QPoint(f.col - 1, S0 + k * H + i), path);
                    } else if (v.isNull()) {
                        line[f.col - 1] = QString();
                    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                        line[f.col - 1] = v.toDouble();
                    } else {
                        line[f.col - 1] = v.toString();
                    }
                }
                values << line;
            }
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
        if (g_batch.sinceSave.elapsed() >= CheckpointMs)
            savePending(app);
        return;
    }
    app.saveAs(out, outputFile);
    g_output.remember(outputFile, out);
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
        } catch (const SpreadsheetError &) {
        }
        g_template.forget(app);
        g_output.forget(app);
        g_batch.pendingPath.clear();
    };
    Ui::BusyCursor busy;
    try {
        Prepared p;
        if (!PrepareReportWorkbook(app, request, templateFile, outputFile, &p)) {
            busy.release();
            closeAll();
            return false;
        }
        if (!FillTemplateSheet(app, request, p)) {
            busy.release();
            closeAll();
            return false;
        }
        MergeReportSheet(app, request, outputFile, p);
        return true;
    } catch (const SpreadsheetError &e) {
        Ui::prompt().progressEnd();
        busy.release();
        fail(e.text());
        closeAll();
        return false;
    }
}

ReportBatch::ReportBatch()
{
    g_batch.active = true;
    g_batch.pendingPath.clear();
    g_batch.sinceSave.start();
}

bool ReportBatch::finish()
{
    if (!g_batch.active)
        return true;
    g_batch.active = false;
    SpreadsheetApp &app = SpreadsheetApp::instance();
    try {
        savePending(app);
        return true;
    } catch (const SpreadsheetError &e) {
        fail(e.text());
        g_output.forget(app);
        g_batch.pendingPath.clear();
        return false;
    }
}

ReportBatch::~ReportBatch() { finish(); }

bool ReadWorkbookSheet(const QString &file, int sheetNumber, QList<QStringList> *cells, QList<QVariantList> *values,
                       QString *error)
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    if (!app.start()) {
        *error = QStringLiteral("打开Excel失败");
        return false;
    }
    SpreadsheetApp::Doc d = -1;
    try {
        d = app.open(file);
        const int count = app.sheetCount(d);
        if (sheetNumber < 1 || sheetNumber > count) {
            *error = QStringLiteral("工作簿中没有第%1个工作表(共%2个)").arg(sheetNumber).arg(count);
            app.close(d);
            return false;
        }
        *cells = app.texts(d, sheetNumber - 1);
        if (values) {
            const QSize used = app.usedArea(d, sheetNumber - 1);
            *values = used.isEmpty() ? QList<QVariantList>() : app.data(d, sheetNumber - 1, 0, 0, used.height(), used.width());
        }
        app.close(d);
        return true;
    } catch (const SpreadsheetError &e) {
        if (d >= 0 && app.isOpen(d))
            app.close(d);
        *error = e.text();
        return false;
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
