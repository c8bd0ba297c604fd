#pragma once
// The payslip forms the application registers by the class names of its commands.

#include "registers/forms/RegisterForms.h"

#include <vector>

namespace payslips::forms {

const std::vector<registers::forms::RegisterFormEntry>& payslipFormTable();

} // namespace payslips::forms
