#include "payslips/forms/PayslipForms.h"

#include "payslips/forms/TFrmFiltroContraChequeExporta.h"
#include "payslips/forms/TFrmFiltroContrachequeFunc.h"
#include "payslips/forms/TFrmFiltroRptContraCheque.h"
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

const std::vector<FiltroFormEntry>& payslipFiltroTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroRptContraCheque"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroRptContraCheque(std::move(c), parent);
         }},
    };
    return table;
}

} // namespace payslips::forms
