#pragma once
// The accent fold of the search dialog and of the bank, SEFIP, PASEP, SIM,
// payslip and pension-institute file writers.

#include <QString>

// Folds a text to unaccented capitals, character by character, keeping its
// length: a/c/e/i/n/o/u/y and their accented forms (both cases) become the
// capital letter; every other character outside ASCII becomes a blank; every
// other ASCII character, other lower-case letters included, stays. A character
// outside the Basic Multilingual Plane counts as one character and becomes one
// blank, as it would be one byte in the single-byte files.
QString udf_CollateBr(const QString& Str);
