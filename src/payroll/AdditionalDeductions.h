#pragma once

#include "datastore/DbError.h"

#include "datastore/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

// The special additional deductions of income tax (专项附加扣除), per
// employee and month, as the factory receives them: a sheet with a 职工编号
// column and one column per category.
namespace AdditionalDeductions {

// The seven categories: their titles in a sheet and their columns in zxfjkc.
struct Category
{
    QString title;
    QString column;
};
const QList<Category> &categories();

inline const QString NoRowsText = QStringLiteral("文件中除标题行外没有职工的数据，没有导入任何记录。");

// A row of a sheet that was refused, with why (its line counts the title row as 1).
struct Refusal
{
    int line = 0;
    QString number;
    QString reason;
};

struct Outcome
{
    QString error;            // the sheet as a whole cannot be taken (no title row, a bad year-month…)
    QList<Refusal> refused;   // rows refused: nothing is imported while there is any
    int imported = 0;         // employees whose deductions of the month were written
    bool ok() const { return error.isEmpty() && refused.isEmpty(); }
};

// Imports a sheet's cells (the first row the titles) as the deductions of
// year-month ym: every employee of the sheet gets the month's row anew (a
// category without a column, or an empty cell, is 0). All rows or none, in
// one transaction; an amount that is no number of yuan, negative, or an
// employee number the file does not know refuses its row.
Outcome importCells(const QString &ym, const QList<QStringList> &cells);

// The cells of a CSV text (UTF-8, a byte-order mark allowed; a field in
// double quotes may hold commas, line breaks and doubled quotes).
QList<QStringList> csvCells(const QByteArray &text);

// The cells of a sheet file as the factory receives it: a CSV (.csv, UTF-8)
// or the first sheet of a spreadsheet. False with a message for the clerk
// when the file cannot be read.
DbResult readFile(const QString &path, QList<QStringList> *cells);

} // namespace AdditionalDeductions
