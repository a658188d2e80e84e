#pragma once

#include "datastore/DbError.h"

#include <QDateTime>
#include <QString>

// A workshop: its name, and its unpaid totals over a range of dates.
class TCj
{
public:
    QString Dm;
    QString Mc;

    // Loads Mc; empty on a miss. A failed statement fails after its message.
    [[nodiscard]] DbResult GetCjxx();
    // Unpaid piece-work, time-work and deduction/overtime totals in yuan between
    // two moments, both included; 0 over no rows, -1 when the statement failed.
    double GetJjgz(const QDateTime &qsrq, const QDateTime &jzrq);
    double GetJsgz(const QDateTime &qsrq, const QDateTime &jzrq);
    double GetKkjb(const QDateTime &qsrq, const QDateTime &jzrq);

private:
    double total(const QString &sql, const QDateTime &qsrq, const QDateTime &jzrq);
};
