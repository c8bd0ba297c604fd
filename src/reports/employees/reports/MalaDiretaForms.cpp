#include "reports/employees/reports/MalaDiretaForms.h"

#include "reports/employees/reports/TFrmFiltroRptContratoWord.h"
#include "reports/employees/reports/TFrmFiltroRptDiarias.h"
#include "reports/employees/reports/TfrmFiltroRptReciboPensao.h"

namespace reports_employees {

const std::vector<FiltroFormEntry>& filtroFormTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroRptContratoWord"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptContratoWord(std::move(c), p); }},
        {QStringLiteral("TfrmFiltroRptReciboPensao"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TfrmFiltroRptReciboPensao(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptDiarias"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptDiarias(std::move(c), p); }},
    };
    return table;
}

} // namespace reports_employees
