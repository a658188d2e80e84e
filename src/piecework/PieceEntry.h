#pragma once

#include <QDate>
#include <QString>

// The rules of recording one piece-work record, without the window.
namespace PieceEntry {

struct Input
{
    QString employeeName;   // empty: no employee was found
    int employeeSerial = 0;
    QString planId;
    QString productCode;
    QString productName;
    QString processCode;
    QString processName;
    QString workshopCode;
    QString quantityText;
    QString priceText;      // yuan, as shown
    QDate workDate;
    double defective = 0;
    double target = 0;
};

enum class Field { None, Employee, Plan, Process, Quantity };

struct Result
{
    bool saved = false;
    QString message;   // the message box, empty when none
    QString status;    // the status bar's first panel
    Field focus = Field::None;
};

// Checks the entry in order and inserts the record; after a save rewrites the
// plan line's completion flag.
Result save(const Input &in, const QString &operatorName);

// "<operator>在<yyyymmdd>已经录入了<n>条有效记录,总金额为:<sum>", empty with no records.
QString todayTotals(const QString &operatorName);

} // namespace PieceEntry
