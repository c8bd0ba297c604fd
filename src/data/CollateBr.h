#pragma once
// The accent folds: udf_CollateBr for the search dialog (both sides of its
// comparison folded alike), maiusculasSemAcento for the written files.

#include <QString>

// Folds a text to unaccented capitals, character by character, keeping its
// length: a/c/e/i/n/o/u/y and their accented forms (both cases) become the
// capital letter; every other character outside ASCII becomes a blank; every
// other ASCII character, other lower-case letters included, stays. A character
// outside the Basic Multilingual Plane counts as one character and becomes one
// blank, as it would be one byte in the single-byte files.
QString udf_CollateBr(const QString& Str);

// The fold of the written files whose layout asks for capitals: the same
// table as udf_CollateBr, and every remaining small letter a capital, so an
// address typed in small letters is written whole in capitals ("www.x.gov.br"
// gives "WWW.X.GOV.BR", never "www.x.gOv.br"). Keeps the length. The search
// dialog keeps udf_CollateBr, because it compares with texts folded that way.
QString maiusculasSemAcento(const QString& Str);
