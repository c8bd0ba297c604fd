#pragma once
// The central payroll-report filter in the program: the form by its class name (no
// mode), the openers bound to no menu entry (each behind the read right of its
// code) and the reports of other subsystems its modes hand their choices to.

#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include <functional>

namespace app {

class FormRegistry;
struct FormRequest;

// Where the reports of the modes go, laid out: by default their preview over the filter.
using MostrarFolhaCentral = std::function<void(const report::Document&, QWidget* sobre)>;

// `contexto` gives the filter's context for a request (connection, searches, messages,
// competence); the reports of the modes are added here (anexarRelatoriosFolhaCentral).
void registrarFolhaCentral(FormRegistry& registro,
                           std::function<listings::reports::FolhaCentralContext(const FormRequest&)> contexto,
                           MostrarFolhaCentral mostrar = {});

// Hands the filter the reports of the modes other subsystems print: the listing by posting,
// the general summary and the summaries by sector, source and posting, and the guides.
// `usuario` is the logged operator (the summaries print it).
void anexarRelatoriosFolhaCentral(listings::reports::FolhaCentralContext& c, const QString& usuario,
                                  MostrarFolhaCentral mostrar = {});

// The openers: action name, permission code (read right), mode and, for the payslips, the
// model; the guide by sector reopens the entity in use before its filter opens.
struct AbridorFolhaCentral
{
    const char* acao;
    const char* codigo;
    listings::ModoFolhaCentral modo;
    const char* modelo = nullptr;
    bool reabreEntidade = false;
};
const std::vector<AbridorFolhaCentral>& abridoresFolhaCentral();

} // namespace app
