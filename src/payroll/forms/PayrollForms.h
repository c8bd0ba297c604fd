#pragma once
// The payroll-operation forms the main menu opens by class, as the registers' table does.

#include "registers/forms/RegisterForms.h"

#include <vector>

namespace payroll::forms {

const std::vector<registers::forms::RegisterFormEntry>& payrollFormTable();

} // namespace payroll::forms
