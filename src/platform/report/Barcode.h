#pragma once
// Bar codes drawn by the report layer: the symbol's bars and spaces as module
// widths, which the painters turn into filled rectangles (vectors in PDF and
// on the printer).

#include <QString>

#include <array>
#include <vector>

namespace report {

enum class Symbology {
    // Code 128 in code set A (upper-case letters, digits, punctuation and the
    // control characters): Start A, the symbols, the check symbol, Stop.
    Code128A,
};

// The bar and space widths of each Code 128 symbol value 0..106 in modules,
// bar first: six elements adding up to 11, the Stop (106) seven adding up to 13.
const std::array<const char*, 107>& code128Patterns();

// Code set A's value of a character: 0..63 for " " to "_", 64..95 for the
// control characters 0..31; -1 for any other character.
int code128AValue(QChar c);

// The symbol values of `text` in code set A: Start A (103), one per
// character, the check symbol ((103 + the sum of position x value) mod 103)
// and Stop (106). Empty when a character has no place in the set.
std::vector<int> code128ASymbols(const QString& text);

// The module widths of the whole symbol, bar first (no quiet zones); empty
// when the text cannot be encoded.
std::vector<int> barcodeModules(Symbology symbology, const QString& text);

} // namespace report
