#pragma once
// What both employee register forms need to keep the latest normal payroll in
// step with a bond they have just saved (re-activation and deactivation): the
// engines, the operator, the open maintenance form and the event picker.

#include "calculation/CalculoFolha.h"
#include "calculation/ManutencaoFolha.h"
#include "employees/AtivacaoVinculo.h"

#include <functional>
#include <optional>

namespace ds {
class Dataset;
}

namespace registers::forms {
struct RegisterEnv;
}

namespace ui {
class IQuestion;
}

namespace employees::forms {

struct AtivacaoDoFormulario
{
    calculation::Motores motores = calculation::motoresDoPrograma();
    QString usuario;                                  // the operator (NOME_U)
    calculation::ManutencaoAberta manutencao;          // the open maintenance form, or null
    // The base-salary event picker; empty: TFrmListEveSB.
    std::function<std::optional<int>(const QList<EventoSalarioBase>&)> escolherEvento;
};

// After a bond of `vinculo` (its current record) was saved: re-activation
// when `incluir` (with the form's parameters), then deactivation. Questions go
// through the form's question, messages through its message sink; the picker
// opens over `form`.
void AtualizarFolhaDoVinculo(const registers::forms::RegisterEnv& env, QWidget* form, data::MessageSink& mensagens,
                             ui::IQuestion& pergunta, const AtivacaoDoFormulario& ativacao, const ds::Dataset& vinculo,
                             bool incluir, const ParametrosAtivacao& parametros);

} // namespace employees::forms
