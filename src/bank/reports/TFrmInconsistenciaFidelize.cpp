/*
 * Lays out the export inconsistencies through the shared export error report, giving it this
 * report's title and the payroll system's name.
 */
#include "bank/reports/TFrmInconsistenciaFidelize.h"

#include "data/reports/TRptErrosSagresPI.h"

namespace bank::reports {

report::Document TFrmInconsistenciaFidelize::documento(const FuncaoGeral::DbCtx& c, const data::ErrosExportacao& erros)
{
    data::reports::CabecalhoErros cab;
    cab.sistema = QStringLiteral("FOLHA DE PAGAMENTO");
    return data::reports::TRptErrosSagresPI::documento(c, erros, tituloRelatorio(), cab);
}

} // namespace bank::reports
