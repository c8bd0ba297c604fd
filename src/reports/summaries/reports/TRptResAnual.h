#pragma once
// "RESUMO ANUAL DA FOLHA DE PAGAMENTO": one line per event of the year (name,
// code, credits, debits, bonds), the year and payroll type once at the top, the
// three totals, and, when asked, the chosen selections per kind in three
// columns. The rows are those of summaries::consultaResumoAnual.

#include "data/FiltroBase.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

#include <vector>

namespace summaries::reports {

struct OpcoesResumoAnual
{
    QString tipoFolha;                     // after "Tipo de folha:" ("Todos" when none was chosen)
    bool filtros = false;                  // print "Filtros Selecionados:" and the selections
    std::vector<data::LinhaFiltro> selecoes; // in the order the filter lists them
};

class TRptResAnual
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, const OpcoesResumoAnual& o);
    static report::Document documento(const report::EntityInfo& entidade, const OpcoesResumoAnual& o,
                                      const report::DataSource& linhas);
};

} // namespace summaries::reports
