#include "registers/forms/TfSalario.h"

#include "data/TDm.h"
#include "registers/SalarioMinimo.h"

namespace registers::forms {

TfSalario::TfSalario(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoSalario(), std::move(env), parent)
{
    // The delete right is asked before the last-row check, by the delete button itself.
    setRights(description().rightInsert, description().rightEdit, QString());
}

void TfSalario::BTNSalvarClick()
{
    run([this] {
        if (!saveCurrent())
            return;
        atualizarCargosSalarioMinimo(dm().VADIravid);
        dm().commitRetaining();
    });
}

void TfSalario::BTNExcluirClick()
{
    run([this] {
        if (!context().gate->checarpermissoes(context().codigoform, description().rightDelete))
            return;
        ds::Dataset* d = dataset(0);
        if (!d || !d->isActive() || d->isEmpty())
            return;
        if (!podeExcluirSalarioMinimo(dm().VADIravid)) {
            messages().show(data::kAppTitle, kMsgTabelaSalarioVazia, data::MessageSink::Icon::Error);
            return;
        }
        if (!deleteRecord())
            return;
        atualizarCargosSalarioMinimo(dm().VADIravid);
        dm().commitRetaining();
    });
}

} // namespace registers::forms
