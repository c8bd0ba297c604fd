#pragma once
// "Cadastro de Unidades Gestoras": the number padded to two digits when its edit is left; the key comes from its generator when the row is posted.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TfrmUnidadeGestora : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmUnidadeGestora(RegisterEnv env, QWidget* parent = nullptr);

};

} // namespace registers::forms
