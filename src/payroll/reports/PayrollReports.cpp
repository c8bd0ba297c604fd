#include "payroll/reports/PayrollReports.h"

#include "payroll/reports/TFrmFiltroRptAutonomos.h"
#include "payroll/reports/TFrmFiltroRptDiarias2.h"
#include "payroll/reports/TFrmFiltroRptEmprestimos.h"

namespace payroll::reports {

const std::vector<FiltroFormEntry>& filtroFormTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroRptEmprestimos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptEmprestimos(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptAutonomos"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptAutonomos(std::move(c), p); }},
        {QStringLiteral("TFrmFiltroRptDiarias2"),
         [](ui::FiltroBaseContext c, QWidget* p) -> QDialog* { return new TFrmFiltroRptDiarias2(std::move(c), p); }},
    };
    return table;
}

} // namespace payroll::reports
