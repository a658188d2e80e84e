#pragma once

#include <QString>

class GridModel;

// The grid exports of the list and query screens: the visible columns and
// every row of the grid's data set, with a record-number column, headings,
// the footer row and a title line. Each writes into the program folder and
// opens the file with the desktop's program for it; false after a message
// when the file cannot be written.
namespace GridExport {

// A SYLK spreadsheet file named nameBase + ".xls".
bool ExportGridSylk(const GridModel *grid, const QString &title, const QString &nameBase);
// An HTML table in "wwexporttest.html".
bool ExportGridHtml(const GridModel *grid, const QString &title = QString());
// Tab-separated text in "wwexporttest.txt".
bool ExportGridText(const GridModel *grid, const QString &title = QString());

// The files' contents, for the three writers and for tests.
QByteArray sylk(const GridModel *grid, const QString &title);
QByteArray html(const GridModel *grid, const QString &title);
QByteArray text(const GridModel *grid, const QString &title);

} // namespace GridExport
