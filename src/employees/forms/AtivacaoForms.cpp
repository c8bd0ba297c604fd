#include "employees/forms/AtivacaoForms.h"

#include "data/TDm.h"
#include "employees/forms/TFrmListEveSB.h"
#include "registers/forms/TfrmCadastro.h"
#include "ui/MessageBoxes.h"

namespace employees::forms {

void AtualizarFolhaDoVinculo(const registers::forms::RegisterEnv& env, QWidget* form, data::MessageSink& mensagens,
                             ui::IQuestion& pergunta, const AtivacaoDoFormulario& ativacao, const ds::Dataset& vinculo,
                             bool incluir, const ParametrosAtivacao& parametros)
{
    TDm& dm = *env.dm;
    AmbienteAtivacao ambiente{FuncaoGeral::ContextoDe(dm, env.aux, env.sqlEnv),
                              &dm.IBTAuditoria,
                              ativacao.motores,
                              ativacao.usuario,
                              env.today ? env.today() : QDate::currentDate(),
                              mensagens,
                              {}};
    ambiente.dialogos.perguntar = [&pergunta](const QString& texto) {
        return pergunta.askYesNo(data::kAttentionTitle, texto);
    };
    if (ativacao.escolherEvento)
        ambiente.dialogos.escolherEvento = ativacao.escolherEvento;
    else
        ambiente.dialogos.escolherEvento = [form](const QList<EventoSalarioBase>& eventos) {
            return TFrmListEveSB::escolher(eventos, form);
        };
    const VinculoAtivacao v = VinculoDoRegistro(vinculo);
    if (incluir)
        IncluirAtivo(ambiente, v, parametros);
    ExcluirInativo(ambiente, v);
}

} // namespace employees::forms
