#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The one form in which every statement writes and compares date-times:
// 'yyyy-MM-dd HH:mm:ss' text in local time; a date without time has 00:00:00.
namespace SqlDate {

// Called first thing in a program: the local time zone is read once from
// /etc/localtime instead of the C library looking at that file again for
// every local time the program converts (the zone is the same either way;
// a TZ set by the user is left alone).
void pinLocalZone();

QString fromDateTime(const QDateTime &dt);
QString fromDate(const QDate &d);
// The last second of a day, for whole-day ranges (a day starts at fromDate).
QString dayEnd(const QDate &d);
QString now();
// Reads the stored form (also a bare date or the ISO 'T' form); invalid on anything else.
QDateTime toDateTime(const QString &text);
QDate toDate(const QString &text);

} // namespace SqlDate
