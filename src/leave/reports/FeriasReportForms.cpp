/*
 * Pairs the class name of each vacation filter form with a function that creates it, so a caller
 * can open one by name.
 */
#include "leave/reports/FeriasReportForms.h"

#include "leave/reports/TFrmFiltroPrevisaoGastosFerias.h"
#include "leave/reports/TFrmFiltroRptAvisoFerias.h"
#include "leave/reports/TFrmFiltroRptPrevFerias.h"
#include "leave/reports/TFrmFiltroRptReciboFerias.h"
#include "leave/reports/TFrmFiltroRptReqFerias.h"

namespace leave::reports {

namespace {
namespace feriasforms_impl {

// The lambda captures nothing; F alone decides what it creates. The dialog belongs to parent, or
// to the caller when parent is null.
template <class F>
FiltroFormEntry entrada(const char* classe)
{
    return {QString::fromLatin1(classe),
            [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new F(std::move(c), parent); }};
}

} // namespace feriasforms_impl
} // namespace

const std::vector<FiltroFormEntry>& filtroFormTable()
{
    using namespace feriasforms_impl;
    // Built once, at the first call, so the returned reference stays valid until the program ends.
    static const std::vector<FiltroFormEntry> tabela{
        entrada<TFrmFiltroRptReqFerias>("TFrmFiltroRptReqFerias"),
        entrada<TFrmFiltroRptReciboFerias>("TFrmFiltroRptReciboFerias"),
        entrada<TFrmFiltroRptAvisoFerias>("TFrmFiltroRptAvisoFerias"),
        entrada<TFrmFiltroRptPrevFerias>("TFrmFiltroRptPrevFerias"),
        entrada<TFrmFiltroPrevisaoGastosFerias>("TFrmFiltroPrevisaoGastosFerias"),
    };
    return tabela;
}

} // namespace leave::reports
