#pragma once
// The register forms of the body's structure (entity, managing units,
// organs, budget units, sources, sectors, postings, bank accounts and the
// small lists) by the class names the main menu's commands use; the
// application registers each in its form registry beside the other registers.

#include "registers/forms/RegisterForms.h"

namespace registers::forms {

const std::vector<RegisterFormEntry>& structureFormTable();

} // namespace registers::forms
