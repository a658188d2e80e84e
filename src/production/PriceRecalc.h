#pragma once

#include <QString>

// Repricing the unpaid records of one plan line with the current prices of
// their product's processes.
namespace PriceRecalc {

// The number of unpaid records of the line; -1 when they cannot be read.
int unpaidCount(const QString &planId, const QString &productCode);

// Sets each unpaid record's price to its process's current price, in one
// transaction; a record whose process is gone (or listed twice) keeps its
// price. Returns false, with nothing changed, when the transaction fails.
bool reprice(const QString &planId, const QString &productCode);

} // namespace PriceRecalc
