#include "reports/summaries/reports/AnalisesReports.h"

#include "reports/summaries/reports/TFrmFiltroApropriacoesFunc.h"
#include "reports/summaries/reports/TFrmFiltroRptComparativoFolha.h"
#include "reports/summaries/reports/TFrmFiltroRptCompativoEve1.h"
#include "reports/summaries/reports/TFrmFiltroRptFuncNegativos.h"
#include "reports/summaries/reports/TFrmFiltroRptGraficos.h"
#include "reports/summaries/reports/TFrmFiltroRptResSintetico.h"
#include "reports/summaries/reports/TFrmFiltroRptInconsistencias.h"
#include "reports/summaries/reports/TFrmFiltroRptMultiplosVinculos.h"
#include "reports/summaries/reports/TFrmFiltroRptResAnual.h"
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
        {QStringLiteral("TFrmFiltroRptComparativoFolha"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptComparativoFolha(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptCompativoEve1"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptCompativoEve1(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptFuncNegativos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptFuncNegativos(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptResSintetico"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptResSintetico(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroApropriacoesFunc"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroApropriacoesFunc(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptResAnual"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptResAnual(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptMultiplosVinculos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptMultiplosVinculos(std::move(c), p); }},
    };
    return table;
}

} // namespace summaries::reports
