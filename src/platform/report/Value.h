#pragma once

#include "platform/system/Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace report {

// One typed value of a report row. Money stays sys::Currency until it is painted;
// nothing is turned into text before sorting, grouping or totalling.
using Value = std::variant<std::monostate, QString, sys::Currency, QDate, QDateTime,
                           std::int64_t, double, QByteArray>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Text of a value for group keys and comparisons (not for printing: use formatValue).
QString keyText(const Value& v);

// Adds `b` to `a` for running sums: Currency stays exact, integers stay integers.
// A null on either side leaves the other. Mixing Currency with double is refused
// (std::invalid_argument): money is never summed through floating point.
Value addValues(const Value& a, const Value& b);

// Orders two values of the same kind (nulls first); used by min/max aggregates.
int compareValues(const Value& a, const Value& b);

} // namespace report
