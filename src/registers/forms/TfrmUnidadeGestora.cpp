#include "registers/forms/TfrmUnidadeGestora.h"

#include "registers/EstruturaCadastros.h"

namespace registers::forms {

TfrmUnidadeGestora::TfrmUnidadeGestora(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoUnidadeGestora(), std::move(env), parent)
{
    completarAoSair(this, QStringLiteral("NUM_UG"), 2);
}

} // namespace registers::forms
