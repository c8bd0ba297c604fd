#include "registers/forms/TfrmEventoUsuario.h"

#include "platform/dataset/Dataset.h"
#include "registers/Proventos.h"

namespace registers::forms {

TfrmEventoUsuario::TfrmEventoUsuario(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoEventoUsuario(), std::move(env), parent)
{
}

void TfrmEventoUsuario::BTNSalvarClick()
{
    run([this] {
        // The pair's key comes from its generator only when asked for.
        if (ds::Dataset* d = dataset(0); d && d->state() == ds::DatasetState::Insert)
            d->applyGenerator();
        saveCurrent();
    });
}

} // namespace registers::forms
