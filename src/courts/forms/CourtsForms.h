#pragma once
// The register forms of the court exports, by the class name the form registry knows them by.

#include "registers/forms/RegisterForms.h"

namespace courts::forms {

const std::vector<registers::forms::RegisterFormEntry>& courtsFormTable();

} // namespace courts::forms
