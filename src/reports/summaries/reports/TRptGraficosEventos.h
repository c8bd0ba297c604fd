#pragma once
// "GRÁFICOS DA FOLHA DE PAGAMENTO": a bar chart printed 15 bars a landscape page,
// each page under the entity's header; an empty chart still prints its page.

#include "platform/report/Chart.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

namespace summaries::reports {

class TRptGraficosEventos
{
public:
    static report::Report definicao(const report::EntityInfo& entidade, report::ChartPtr grafico);
    static report::Document documento(const report::EntityInfo& entidade, const report::ChartData& grafico);
};

} // namespace summaries::reports
