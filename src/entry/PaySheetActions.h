#pragma once

#include <QString>

// The pay slips and the bank pay file of a pay batch or a monthly table, as
// the screens that show them offer them.
namespace PaySheetActions {

enum class Source { Batch, Month, Reversal };

// The slips in the print preview (printed or saved as PDF from there);
// onePerPage puts each slip on a page of its own.
void printSlips(Source source, const QString &key, bool onePerPage);
// Asks where to save (CSV or spreadsheet), writes the file and says what it
// holds and who was left out.
void saveBankFile(Source source, const QString &key);

} // namespace PaySheetActions
