#pragma once

#include "platform/report/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace report {

// Number masks in the form the reports were designed with ("###,##0.00"), printed
// with Brazilian separators: "." groups thousands, "," marks decimals.
//  - "0" a forced digit, "#" an optional digit, "." the decimal point, "," anywhere
//    switches thousands grouping on; other characters and '...'/"..." are literals.
//  - Up to three sections split by ";": positive;negative;zero. A negative section
//    prints the absolute value (it carries its own sign); without it a "-" leads.
//    The zero section is used when the value rounds to zero at the mask's places.
//  - Rounding to the mask's places is half away from zero; money is rounded exactly.
//  - An empty mask prints every significant decimal ("1234,5").
QString formatNumber(sys::Currency value, const QString& mask);
QString formatNumber(std::int64_t value, const QString& mask);
QString formatNumber(double value, const QString& mask);

// Edit masks over text ("999.999.999-99", "00.000.000/0000-00;0;_"): "0", "9", "#",
// "L", "l", "A", "a", "C", "c" take the next letter or digit of the value; "\" quotes
// the next character; other characters are printed as they are. The value's own
// punctuation is ignored. An empty value gives an empty text; a value with more
// characters than the mask has places is printed unchanged, so nothing is lost.
QString formatEditMask(const QString& value, const QString& mask);
// The registers' numbers as a clerk reads them. A value whose digits are not
// the number's whole count is printed as it is (a short or odd number never
// gets blanks inside a mask).
QString formatCpf(const QString& digits);  // 999.999.999-99
QString formatCnpj(const QString& digits); // 99.999.999/9999-99
QString formatPis(const QString& digits);  // 999.99999.99-9
QString formatCep(const QString& digits);  // 99999-999
// An employer's inscription: 14 digits a CNPJ, 11 a CPF, anything else as it is.
QString formatInscricao(const QString& digits);

// Date and time formats in the reports' notation: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz, "m"/"mm" right after an hour meaning minutes; "/" and ":"
// print as they are; '...' is literal. Month and day names are Portuguese.
QString formatDateTime(const QDateTime& value, const QString& format);
QString formatDate(const QDate& value, const QString& format = QStringLiteral("dd/mm/yyyy"));

// Formats any report value with the mask that suits its kind: numbers with number
// masks, text with edit masks, dates with date formats. Null prints empty.
QString formatValue(const Value& value, const QString& mask = QString());

} // namespace report
