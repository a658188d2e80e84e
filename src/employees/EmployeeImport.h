#pragma once

#include "datastore/ListQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Employees read from a sheet into zgqk, one row per sheet row.
namespace EmployeeImport {

// Where each column lies on the sheet (from 1; 0: not imported).
struct Layout
{
    int sheet = 1;
    int firstRow = 2;
    int bh = 1, xm = 2, xb = 3, cjdm = 4, sr = 5, sfzh = 6, jtzz = 7, gddh = 0, yddh = 8, yb = 9, gzsj = 10, mz = 11, bz = 12;
};

struct Outcome
{
    int stored = 0;     // rows written
    int refused = 0;    // rows the database refused (duplicate number, no name, ...)
    QString error;      // the error that ended the import, empty when it ran to the end
};

// Imports from the sheet's cells (row by row, as displayed text), starting at
// the first data row and ending before the first row whose number is empty.
// progress receives each row's name.
Outcome importRows(const QList<QStringList> &cells, const Layout &layout,
                   const std::function<void(const QString &name)> &progress = {});
// The employees as the import screen lists them.
ListQuery employeeList();
// The same, reading date columns from the cells' values where the sheet holds
// a date (a day number), whatever format the cell displays it in.
Outcome importRows(const QList<QStringList> &cells, const Layout &layout, const QList<QVariantList> &values,
                   const std::function<void(const QString &name)> &progress = {});

} // namespace EmployeeImport
