#include "reports/listings/reports/ListingsReports.h"

#include "reports/listings/reports/TFrmFiltroFolhaTXT.h"
#include "reports/listings/reports/TFrmFiltroRptPlanExcel.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaLotacao.h"
#include "reports/listings/reports/TFrmFiltroRptEvePer.h"
#include "reports/listings/reports/TFrmFiltroRptEventos.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaSetor.h"
#include "reports/listings/reports/TFrmFiltroRptFolhaVinculo.h"

namespace listings::reports {

const std::vector<FiltroFormEntry>& filtroFormTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroRptFolhaSetor"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptFolhaSetor(std::move(c), p); }},
        // The listing by bond: no command opens it (its menu entry stays hidden); its opener
        // TfFolha.ProVnculo1Click asks the read right on R000063S.
        {QStringLiteral("TFrmFiltroRptFolhaVinculo"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptFolhaVinculo(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptFolhaLotacao"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptFolhaLotacao(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptEvePer"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptEvePer(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptEventos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptEventos(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroFolhaTXT"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroFolhaTXT(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptPlanExcel"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptPlanExcel(std::move(c), p); }},
    };
    return table;
}

} // namespace listings::reports
