#include "reports/summaries/reports/AnalisesReports.h"

#include "reports/summaries/reports/TFrmFiltroRptGraficos.h"
#include "reports/summaries/reports/TFrmFiltroRptInconsistencias.h"
#include "reports/summaries/reports/TfrmFiltroRptResGeral.h"

namespace summaries::reports {

const std::vector<AnaliseFormEntry>& analisesFormTable()
{
    static const std::vector<AnaliseFormEntry> table = {
        {QStringLiteral("TFrmFiltroRptInconsistencias"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptInconsistencias(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptGraficos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptGraficos(std::move(c), p); }},
        {QStringLiteral("TfrmFiltroRptResGeral"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TfrmFiltroRptResGeral(std::move(c), p); }},
    };
    return table;
}

} // namespace summaries::reports
