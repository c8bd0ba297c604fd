/*
 * Maps a form's class name to a function that builds it, so a form can be opened from its name
 * alone. The table is built on the first call and lives until the program ends, so the returned
 * reference stays valid.
 */
#include "payroll/forms/PayrollForms.h"

#include "payroll/forms/TFrmAutonomosNovo.h"
#include "payroll/forms/TFrmEmprestimo.h"
#include "payroll/forms/TFrmFiltroMovFunc.h"
#include "payroll/forms/TfrmDesligamento.h"
#include "payroll/forms/TfrmDiarias.h"
#include "payroll/forms/TfrmImportaAutonomos.h"

namespace payroll::forms {

const std::vector<registers::forms::RegisterFormEntry>& payrollFormTable()
{
    using registers::forms::RegisterEnv;
    // The key must match the class name the caller looks up. Each function takes the environment
    // by value and moves it into the new form, leaving the caller's copy intact.
    static const std::vector<registers::forms::RegisterFormEntry> table = {
        {QStringLiteral("TFrmEmprestimo"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmEmprestimo(std::move(e), p); }},
        {QStringLiteral("TFrmAutonomosNovo"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmAutonomosNovo(std::move(e), p); }},
        {QStringLiteral("TfrmImportaAutonomos"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TfrmImportaAutonomos(std::move(e), p); }},
        {QStringLiteral("TfrmDiarias"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TfrmDiarias(std::move(e), p); }},
        {QStringLiteral("TFrmFiltroMovFunc"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmFiltroMovFunc(std::move(e), p); }},
        {QStringLiteral("TfrmDesligamento"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TfrmDesligamento(std::move(e), p); }},
    };
    return table;
}

} // namespace payroll::forms
