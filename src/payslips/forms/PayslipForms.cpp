#include "payslips/forms/PayslipForms.h"

#include "payslips/forms/TFrmFiltroContraChequeExporta.h"
#include "payslips/forms/TFrmFiltroContrachequeFunc.h"
#include "payslips/forms/TfrmMensagensCC.h"

namespace payslips::forms {

using registers::forms::RegisterEnv;
using registers::forms::RegisterFormEntry;

const std::vector<RegisterFormEntry>& payslipFormTable()
{
    static const std::vector<RegisterFormEntry> table = {
        {QStringLiteral("TfrmMensagensCC"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TfrmMensagensCC(std::move(env), parent); }},
        {QStringLiteral("TFrmFiltroContraChequeExporta"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TFrmFiltroContraChequeExporta(std::move(env), parent);
         }},
        {QStringLiteral("TFrmFiltroContrachequeFunc"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TFrmFiltroContrachequeFunc(std::move(env), parent);
         }},
    };
    return table;
}

} // namespace payslips::forms
