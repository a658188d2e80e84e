#pragma once

#include "datastore/DbError.h"

#include <QDateTime>
#include <QString>

// The workshop wage statistics: per workshop, the piece wages, time wages and
// deductions or overtime of a period, written into the working table cjgz
// that the statistics screen shows.
namespace WorkshopWages {

// Refills cjgz for the whole days of the period, in one transaction of the
// system database.
DbResult fill(const QDateTime &from, const QDateTime &to);

} // namespace WorkshopWages
