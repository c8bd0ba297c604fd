#pragma once
// Checks of the main data module that other subsystems call without it.

#include <QString>

namespace data {

// CPF check of the court-export critique: exactly 11 digits whose last two are
// the check digits of the first nine. Unlike FuncaoGeral::VeriCPF, an empty
// text is invalid and one digit eleven times passes when its digits check.
// Never throws.
bool validarcpf(const QString& text);

} // namespace data
