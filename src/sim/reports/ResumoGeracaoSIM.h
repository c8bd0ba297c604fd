#pragma once
// The summary of a classic SIM generation, "RESUMO DA GERACAO DO SIM": for every court organ,
// court budget unit, court payroll type and functional situation with pay rows in the
// competence, its items in the three liquidation columns and their totals, then a general page
// with one line per group and the grand totals.
//
//   sim::RelatorioLiquidacao r = sim::montarResumoSIM(ctx, p);
//   textprint::TextDocument doc = sim::documentoResumoSIM(r);
//
// The groups, the items, the 13th-salary advances and the maternity-leave twelfths are read in
// one grouped statement each.

#include "sim/FolhasPagamentoSIM.h"
#include "sim/reports/Liquidacoes.h"

namespace sim {

// The summary's selection: the competence's items by group.
std::vector<LeituraSIM> leiturasResumoSIM(const ParametrosLiquidacao& p);

// Reads the competence and lays the summary out. A failed statement is saved and shown as
// SelectSQL does and raised (data::MessageShownError); nothing is printed then. The progress
// goes by group ("Orgão n de N").
RelatorioLiquidacao montarResumoSIM(const ContextoLiquidacao& ctx, const ParametrosLiquidacao& p);

// The detail list paged at 71 lines on page 1 and 70 after, then the general page unbroken.
textprint::TextDocument documentoResumoSIM(const RelatorioLiquidacao& r);

} // namespace sim
