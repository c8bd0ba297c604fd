#pragma once
// Text cells of the CSV files made for a spreadsheet. A spreadsheet that opens such a file takes
// a cell starting with "=", "+", "-", "@", a tab or a carriage return as a formula and runs it
// ("=HYPERLINK(...)" in a name field): such a cell goes out with a leading apostrophe, which the
// spreadsheet shows as text and never runs. Only text goes through here: amounts are written as
// numbers ("-10,50" stays a negative number), and files whose layout a peer defines (a bank's, a
// partner's, the federal systems') are written as their layouts say.

#include <QString>

namespace office {

// Whether a spreadsheet would take `text` as a formula.
bool startsLikeFormula(const QString& text);
// `text`, with a leading apostrophe when it starts like a formula.
QString spreadsheetText(const QString& text);

} // namespace office
