#pragma once
// The month items of the payroll operations' combos: "01 - Janeiro" to "12 - Dezembro".

#include <QStringList>

namespace payroll {

QStringList itensMes();

} // namespace payroll
