// Writes the delivered workbooks (the work-ticket template and the three
// import templates) through the spreadsheet layer. The files in
// resources/delivery were made with it: make_templates DIR
#include "office/SpreadsheetApp.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Builds each workbook in a new document, fills it from row 0, column 0, then saves and closes it.
// main starts the shared SpreadsheetApp before the first sheet() call, passes it rows built by
// row(), and shuts it down last. The work ticket needs a second pass, since sheet() has closed it
// before its top rows are merged.
void sheet(const QString &path, const QList<QVariantList> &rows, const QList<int> &widths = {})
{
    SpreadsheetApp &app = SpreadsheetApp::instance();
    const auto d = app.create();
    app.setData(d, 0, 0, 0, rows);
    app.setSheetName(d, 0, QStringLiteral("Sheet1"));
    for (int i = 0; i < widths.size(); ++i)
        app.setColumnWidth(d, 0, i, widths[i]);
    app.saveAs(d, path);
    app.close(d);
}

// Decodes the literals as UTF-8, so they must be compiled in that encoding; every cell becomes
// text, not a number.
QVariantList row(std::initializer_list<const char *> cells)
{
    QVariantList r;
    for (const char *c : cells)
        r << QString::fromUtf8(c);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // A failed start ends with exit code 1 before any workbook is written, but after the mkpath
    // call.
    if (const DbResult started = SpreadsheetApp::instance().start(); !started) {
        std::fprintf(stderr, "%s\n", qPrintable(started.message()));
        return 1;
    }
    // The work ticket: column A holds the markers; the ticket itself starts in column B.
    sheet(dir + QStringLiteral("/记工票模板.xls"),
          {row({"", "记  工  票", "", "", "", "", ""}),
           row({"", "[参数-1]", "", "", "", "", ""}),
           row({"", "日期", "品名", "工序", "数量", "单价(元)", "金额(元)"}),
           row({"<细节>", "[工作日期]", "[品名]", "[工序]", "[数量]", "[单价(元)]", "[金额(元)]"}),
           row({"", "合计", "", "", "", "", "[参数-1]"}),
           row({"", "职工签字:", "", "", "记工员:", "", ""})},
          {600, 2400, 2800, 2800, 1600, 1800, 2000});
    SpreadsheetApp &s = SpreadsheetApp::instance();
    const auto t = s.open(dir + QStringLiteral("/记工票模板.xls"));
    // QRect takes column, row, width, height: (1, 0, 6, 1) spans columns 1 to 6 of row 0, B to G,
    // keeping marker column A out.
    s.merge(t, 0, QRect(1, 0, 6, 1));
    s.merge(t, 0, QRect(1, 1, 6, 1));
    s.saveAs(t, dir + QStringLiteral("/记工票模板.xls"));
    s.close(t);
    sheet(dir + QStringLiteral("/产品信息导入模板.xls"), {row({"产品编码", "产品名称", "计量单位", "备注"})});
    sheet(dir + QStringLiteral("/工序信息导入模板.xls"), {row({"产品编码", "工序代码", "工序名称", "单价"})});
    sheet(dir + QStringLiteral("/职工基本信息导入模板.xls"),
          {row({"编号", "姓名", "性别", "车间代码", "出生日期", "身份证号", "住址", "移动电话", "邮编", "入厂时间", "民族代码", "备注"})});
    SpreadsheetApp::instance().shutdown();
    return 0;
}
