#pragma once
// The vacation and leave register forms the main menu opens by class.

#include "registers/forms/RegisterForms.h"

#include <vector>

namespace leave::forms {

const std::vector<registers::forms::RegisterFormEntry>& leaveFormTable();

} // namespace leave::forms
