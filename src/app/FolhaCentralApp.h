#pragma once
// The central payroll-report filter in the program: the form by its class name (no
// mode), the openers bound to no menu entry (each behind the read right of its
// code) and the reports of other subsystems its modes hand their choices to.

#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include <functional>

namespace app {

class FormRegistry;
struct FormRequest;

// `contexto` gives the filter's context for a request (connection, searches, messages,
// competence); the reports of the modes are added here. `usuario` is the logged operator.
void registrarFolhaCentral(FormRegistry& registro,
                           std::function<listings::reports::FolhaCentralContext(const FormRequest&)> contexto);

// The openers: action name, permission code (read right), mode and, for the payslips, the model.
struct AbridorFolhaCentral
{
    const char* acao;
    const char* codigo;
    listings::ModoFolhaCentral modo;
    const char* modelo = nullptr;
};
const std::vector<AbridorFolhaCentral>& abridoresFolhaCentral();

} // namespace app
