#pragma once
// The employee forms the main menu opens by class, as the registers' table does.

#include "registers/forms/RegisterForms.h"

#include <vector>

namespace employees::forms {

const std::vector<registers::forms::RegisterFormEntry>& employeeFormTable();

} // namespace employees::forms
