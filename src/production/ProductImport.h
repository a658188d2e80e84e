#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Products (pinming) and their processes (pmgx) read from a workbook's first
// sheet: a heading row, then one row per item from row 2 up to the first row
// whose column A is blank. Each row is stored on its own.
namespace ProductImport {

enum class Kind { Products, Processes };

struct Failure
{
    QStringList values;   // the row's columns A to D
    QString reason;       // "导入情况"
};

QList<Failure> importRows(Kind kind, const QList<QStringList> &cells);

} // namespace ProductImport
