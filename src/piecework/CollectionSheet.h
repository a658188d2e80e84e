#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One page of a collection sheet: checked as a whole, then saved as one
// piece-work record per row.
namespace CollectionSheet {

struct Header
{
    QString planId;
    QString productCode;
    QString processCode;
    QString workshopCode;
    QDate workDate;
    double price = 0;     // yuan, as shown
    double planned = 0;   // the process's planned quantity (0 when empty)
    double recorded = 0;  // the process's quantity recorded so far
};

struct Row
{
    QString number;   // employee number
    double quantity = 0;
    QString name;     // empty: no such employee
    QString result;   // the row's check or save result
};

enum class Field { None, Plan, Process, Workshop };

struct CheckReport
{
    QStringList messages;   // message boxes, in order
    QStringList memo;       // the check report's lines
    bool passed = false;    // saving may follow
    Field focus = Field::None;
};

// Checks the page; writes each row's result into rows.
CheckReport check(const Header &header, QList<Row> &rows, double pageQuantity, int pageCount);

// Inserts a record for each row whose employee exists. A row that cannot be
// stored gets the result "保存失败"; returns which rows were stored.
QList<bool> save(const Header &header, QList<Row> &rows, const QString &operatorName);

} // namespace CollectionSheet
