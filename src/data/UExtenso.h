#pragma once
// Amounts in reais written as upper-case words for receipts, notices, letters
// and the amount-in-words columns of exported files. Pure functions.

#include "platform/system/Currency.h"

#include <QString>

#include <cstdint>

namespace UExtenso {

// How fifty is spelt: documents of this unit write "CINQÜENTA"; the general
// amounts in words of FuncaoGeral write "CINQUENTA".
enum class FiftySpelling { Diaeresis, Plain };

// Words of a whole number 0..999: hundreds, tens (20..90) and the remaining
// 1..19, each only when not zero, joined by " E ". 100 gives "CENTO"; 0 gives
// an empty text. Shared by both amounts-in-words routines.
QString groupWords(int n, FiftySpelling fifty);

// The words of a number 0..999 as this unit writes them (345 gives
// "TREZENTOS E QUARENTA E CINCO", 100 gives "CENTO").
QString Extenso3em3(int Numero);

// The amount in words, ending with one blank after the last word
// ("UM MIL REAIS "). Decimals beyond the cents are dropped, so an amount below
// one cent gives an empty text. Amounts from 0 up to 999 999 999 999 999,99.
// A negative amount is written as its absolute value preceded by "MENOS ".
QString Extenso(sys::Currency Numero);
// The same for an amount given as whole reais and cents (0..99), which also
// reaches amounts above the range of Currency. Reais of 10^15 or more give
// "Erro: valor superior a 999 trilhões.".
QString Extenso(std::int64_t reais, int centavos);

// Every occurrence of StringAntiga replaced by StringNova, searching again from
// the start after each replacement until none is left. An empty StringAntiga,
// or a StringNova that contains StringAntiga, gives the text with one pass of
// replacements (the repeated search would never end).
QString ReplaceSubstring(const QString& StringAntiga, const QString& StringNova, const QString& texto);

} // namespace UExtenso
