#pragma once

#include "datastore/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>

// The template report engine: a workbook drawn by a user is filled from an
// SQL statement (the detail rows repeated once per result row, parameter
// cells above and below) and appended to a named sheet of an output workbook.
struct ReportRequest
{
    QString connectionText;   // the account database's; statements run on its connection
    QString statement;
    QString templateFile;
    int newFile = 1;          // 1: a new output file; 0: append to the existing one
    QString footerList;       // comma list for the parameter cells below the records
    QString headerList;       // comma list for the parameter cells above the records
    QString outputSheet;
    QString outputFile;
    QString templateSheet = QStringLiteral("Sheet1");
};

// True when the output was saved (or, within a ReportBatch, filled); otherwise false after a message.
bool RunTemplateReport(const ReportRequest &request);

// A run of reports into one output (a run of work tickets): while it lives
// its failures are gathered instead of shown one by one,
// the output stays open, each report is appended straight into the output
// sheet, and the output is saved when the run ends; after a failing report
// what the earlier ones filled is saved, and an office that dies in the
// middle is started again and fills once more what the run had filled.
class ReportBatch final
{
public:
    ReportBatch();
    ~ReportBatch();
    ReportBatch(const ReportBatch &) = delete;
    ReportBatch &operator=(const ReportBatch &) = delete;
    // Saves the output; false when it could not be saved (with the reason
    // among messages()).
    bool finish();
    // What went wrong during the run, each once, for one message at its end.
    QStringList messages() const;
};

// Whether another program holds the file open (an office lock file beside
// it, or no write access).
bool IsFileInUse(const QString &path);

// The fixed name of the report work sheet while a report is built.
inline const QString ReportWorkSheet = QStringLiteral("NewSheetLarchmoorByQuen");
// Templates with more field cells are refused.
inline constexpr int MaxTemplateFields = 1000;

// Whether a formula gives the same wherever it is copied: no cell or range of
// the sheet in it (outside its texts), as =TODAY() or =1+1. A template whose
// formulas around the detail rows are all such is filled by copying rows, as
// one without formulas; a formula that refers to cells needs the work sheet.
bool PositionFreeFormula(const QString &formula);

// Opens a workbook on its sheetNumber-th sheet (from 1) and reads the used
// area as displayed text, for the imports. False after "打开Excel失败" when
// the spreadsheet application cannot start, or after the error's message.
bool OpenWorkbookSheet(const QString &file, int sheetNumber, QList<QStringList> *cells);
// The same with the cells' values as well (a double for numbers and dates,
// text otherwise), for reading dates as dates. A sheet number the workbook
// does not have, or a workbook that cannot be read, fails with the reason
// and shows nothing; "打开Excel失败" when the office cannot start.
DbResult ReadWorkbookSheet(const QString &file, int sheetNumber, QList<QStringList> *cells, QList<QVariantList> *values);
