#pragma once
// The guides of the central payroll-report filter's choices "GPS", "GPS_SETOR"
// and "GPM": each takes one OK's choices as a value, works its amounts out of
// the pay rows (federal/GuiasDetalhe.h) and hands the report to `mostrar`.
// The by-sector guide prints one guide per organ and sector of the filter's rows.

#include "reports/listings/FolhaCentral.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

#include <functional>

namespace federal::forms {

using MostrarGuia = std::function<void(const report::Report&, const report::DataSource&)>;

// Runs the guide of the choices' mode (Gps, GpsSetor, Gpm). A refusal (a competence
// without its employer rates, choices that make no statement) raises
// data::FiltroBaseErro with the operator's message; nothing is shown then.
void imprimirGuiaFolhaCentral(const FuncaoGeral::DbCtx& c, const listings::EscolhasFolhaCentral& e,
                              const MostrarGuia& mostrar);

} // namespace federal::forms
