#pragma once

#include "datastore/DbError.h"
#include "datastore/ListQuery.h"
#include "datastore/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class DataSet;

// Correcting, deleting and auditing recorded piece work that has not been paid.
namespace PieceCorrection {

// One unpaid record as the correction dialog shows it.
struct Record
{
    int xh = 0;
    int employeeSerial = 0;
    QString employeeNumber;
    QString employeeName;
    QString planId;
    QString productCode;
    QString processCode;
    QString workshopCode;
    double quantity = 0;
    Money price;
    QDate workDate;
};

// The unpaid record with that number; false when it is missing or paid.
bool load(int xh, Record *out);

enum class Field { None, Employee, Plan, Process, Quantity };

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
    Money price;
    QDate workDate;
};

struct Result
{
    bool saved = false;
    QString message;   // a message box, empty when none
    QString status;    // the status bar
    Field focus = Field::None;
};

// Checks the corrected values in order (asking through the UI seam when the
// plan would be exceeded) and updates the record, then rewrites the
// completion flag of the plan line the record now belongs to. A record paid
// in the meantime is not changed.
Result save(int xh, const Input &in);

// Deletes the unpaid records by number, each through ExecSql. result is the
// result of the last delete; paid holds the numbers that were not deleted
// because they are paid (or gone) by now.
struct DeleteOutcome
{
    DbResult result;
    QList<int> paid;
};
DeleteOutcome deleteRecords(const QList<int> &numbers);
// Whether the record is still unpaid, as the database says now.
bool isUnpaid(int xh);

// The conditions of the piece-work lists over v_jjgzl.
ListQuery operatorsUnpaid(const QString &operatorName);              // the correction list
ListQuery operatorsUnpaidToday(const QString &operatorName, const QDate &today); // the day's browser
ListQuery ofPlanProcess(const QVariant &planId, const QVariant &processCode);   // the audit's right list
ListQuery nothing();                                                 // an empty list
ListQuery overrunList();                                             // the audit's left list (errorworkplan)
// The fields of a list over v_jjgzl that come from the employee table (姓名,
// 职工编号): a list sorted by one of them reads the employees in its order.
void sortThroughEmployees(DataSet &ds);

// Refills errorworkplan with every process of every plan line whose recorded
// quantity exceeds the planned quantity; returns the number of rows written.
int runAudit();

} // namespace PieceCorrection
