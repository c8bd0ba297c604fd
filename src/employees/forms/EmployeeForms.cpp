#include "employees/forms/EmployeeForms.h"

#include "employees/forms/TFrmFunc_TCM_CE.h"
#include "employees/forms/TFrmFuncionarios.h"
#include "employees/forms/TfFunciona.h"
#include "employees/forms/TFrmQualificacaoCadastral.h"
#include "employees/forms/TfrmCadastroTempoServicos.h"

namespace employees::forms {

const std::vector<registers::forms::RegisterFormEntry>& employeeFormTable()
{
    static const std::vector<registers::forms::RegisterFormEntry> table = {
        {QStringLiteral("TfFunciona"),
         [](registers::forms::RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TfFunciona(std::move(env), parent);
         }},
        {QStringLiteral("TFrmFuncionarios"),
         [](registers::forms::RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TFrmFuncionarios(std::move(env), parent);
         }},
        // Reached by no menu entry: registered by its name only.
        {QStringLiteral("TFrmFunc_TCM_CE"),
         [](registers::forms::RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TFrmFunc_TCM_CE(std::move(env), parent);
         }},
        {QStringLiteral("TfrmCadastroTempoServicos"),
         [](registers::forms::RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TfrmCadastroTempoServicos(std::move(env), parent);
         }},
        {QStringLiteral("TFrmQualificacaoCadastral"),
         [](registers::forms::RegisterEnv env, QWidget* parent) -> QDialog* {
             return new TFrmQualificacaoCadastral(std::move(env), parent);
         }},
    };
    return table;
}

} // namespace employees::forms
