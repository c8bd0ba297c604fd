#pragma once
// The vacation and leave register forms the main menu opens by class.

#include "leave/forms/TFrmFeriasColetivas.h"
#include "registers/forms/RegisterForms.h"
#include "ui/NamedForms.h"

#include <vector>

namespace leave::forms {

const std::vector<registers::forms::RegisterFormEntry>& leaveFormTable();

// The forms of this folder that forms of lower folders open by class name:
// "TFrmFeriasColetivas" (the values as the competence form hands them: "ano",
// "mes", "confirmar" and the "candidatos" with "matricula", "nome", "fe" and
// "cdFunciona"; it answers the "escolhidos" with "matricula", "cargo" and
// "cdFunciona"). Every opening starts from `base`.
void registrarFormasPorNome(ui::NamedForms& formas, FeriasColetivasContext base);

} // namespace leave::forms
