#include "employees/forms/DependentesForms.h"

#include "employees/forms/TFrmConcessao.h"
#include "employees/forms/TFrmRecadastramentoSalarioFamilia.h"
#include "registers/forms/TFrmIR_TCM_CE.h"

#include "data/TDm.h"

namespace employees::forms {

const std::vector<DependentesFormEntry>& dependentesFormTable()
{
    static const std::vector<DependentesFormEntry> table{
        {QStringLiteral("TFrmIR_TCM_CE"),
         [](registers::forms::RegisterEnv env, const SessaoForm&, QWidget* parent) -> QDialog* {
             return new registers::forms::TFrmIR_TCM_CE(std::move(env), parent);
         }},
        {QStringLiteral("TFrmRecadastramentoSalarioFamilia"),
         [](registers::forms::RegisterEnv env, const SessaoForm& sessao, QWidget* parent) -> QDialog* {
             return new TFrmRecadastramentoSalarioFamilia(*env.dm, sessao.compAberta, env.context.messages,
                                                          env.context.errorHandler, parent);
         }},
        // Reached by no menu entry or button, as always.
        {QStringLiteral("TFrmConcessao"),
         [](registers::forms::RegisterEnv env, const SessaoForm&, QWidget* parent) -> QDialog* {
             return new TFrmConcessao(std::move(env), parent);
         }},
        {QStringLiteral("TFrmGerConc"),
         [](registers::forms::RegisterEnv env, const SessaoForm&, QWidget* parent) -> QDialog* {
             return new TFrmGerConc(std::move(env), {}, parent);
         }},
    };
    return table;
}

} // namespace employees::forms
