#pragma once

#include "datastore/DbError.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

// A failed spreadsheet operation (the office's message, or a timeout).
class SpreadsheetError : public std::runtime_error
{
public:
    explicit SpreadsheetError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

// The spreadsheet application: a headless LibreOffice Calc driven through its
// C++ UNO API. One office process per program run, with a private profile,
// started on first use, restarted after a crash and ended at exit. Every call
// is bounded by a timeout: an office that does not answer is killed and the
// call fails. Rows and columns count from 0; workbooks are opened hidden.
class SpreadsheetApp final
{
public:
    static SpreadsheetApp &instance();
    ~SpreadsheetApp();

    // Starts the office when it is not running; the failure tells why.
    DbResult start();
    // Runs a series of calls: a call that fails (SpreadsheetError, the office
    // layer's own) ends the series, and the failure says why. Callers outside
    // the office layer go through this, never catching the office's error.
    DbResult attempt(const std::function<void()> &calls);
    void shutdown();
    bool isRunning() const;
    void setTimeout(int milliseconds);
    // The office process's id, for tests that need to kill it.
    qint64 processId() const;
    // Time spent waiting for the office in this run, for benchmarks.
    qint64 officeNanoseconds() const;
    qint64 officeCalls() const;

    using Doc = int;
    // readOnly: a workbook only read (a template): no lock is taken or
    // honoured, so one left by an office that was killed does not block it.
    Doc open(const QString &path, bool readOnly = false);
    Doc create();
    // Saves under path (".xls" as MS Excel 97, ".xlsx" as Office Open XML,
    // else OpenDocument) through a temporary file, so a failed save never
    // replaces a good file.
    void saveAs(Doc doc, const QString &path);
    void close(Doc doc);
    bool isOpen(Doc doc) const;
    void closeAll();

    // Many changes in a row: no undo is kept, rows keep their heights while
    // cells change (fitRowHeights still fits them) and no view is updated.
    // Off again before the workbook is handed to anybody else.
    void setBulkChanges(Doc doc, bool on);

    int sheetCount(Doc doc);
    QString sheetName(Doc doc, int sheet);
    void setSheetName(Doc doc, int sheet, const QString &name);
    int sheetIndex(Doc doc, const QString &name);   // -1 when none
    void removeSheet(Doc doc, int sheet);
    // Copies sheet sourceSheet of source into target at position; the new sheet's index.
    int copySheet(Doc target, Doc source, int sourceSheet, int position);

    // Rows and columns of the used area (from A1).
    QSize usedArea(Doc doc, int sheet);
    // Cell contents in bulk: a double for numbers, a string for text (empty for empty cells).
    QList<QVariantList> data(Doc doc, int sheet, int row, int col, int rows, int cols);
    void setData(Doc doc, int sheet, int row, int col, const QList<QVariantList> &values);
    // The cells' formulas as typed ("=SUM(A1:A3)"), or their contents for cells without one.
    QList<QStringList> formulas(Doc doc, int sheet, int row, int col, int rows, int cols);
    // The text a cell displays.
    QString cellText(Doc doc, int sheet, int row, int col);
    QList<QStringList> texts(Doc doc, int sheet);

    void removeColumn(Doc doc, int sheet, int col);
    void insertRows(Doc doc, int sheet, int row, int count);
    void removeRows(Doc doc, int sheet, int row, int count);
    void copyRange(Doc doc, int sheet, const QRect &source, int targetSheet, int targetRow, int targetCol);
    int rowHeight(Doc doc, int sheet, int row);
    void setRowHeight(Doc doc, int sheet, int row, int height);
    int columnWidth(Doc doc, int sheet, int col);
    void setColumnWidth(Doc doc, int sheet, int col, int width);
    void setPageBreak(Doc doc, int sheet, int row);
    bool hasPageBreak(Doc doc, int sheet, int row);
    // Fits the heights of rows first .. first + rows - 1 to their content.
    void fitRowHeights(Doc doc, int sheet, int rows, int first = 0);
    bool isMerged(Doc doc, int sheet, int row, int col);
    void merge(Doc doc, int sheet, const QRect &range);
    // Places a picture file over a cell's merged area; false when it cannot be placed.
    bool addPicture(Doc doc, int sheet, int row, int col, const QString &path);
    int pictureCount(Doc doc, int sheet);

    struct Impl;

private:
    SpreadsheetApp();
    std::unique_ptr<Impl> d;
};
