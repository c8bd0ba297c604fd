#pragma once
// "Cadastro de Sub-entidades": a CNPJ that fails its check digits is reported when its edit is left and keeps the focus. No menu entry opens it.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TFrmSubEntidades : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmSubEntidades(RegisterEnv env, QWidget* parent = nullptr);

};

} // namespace registers::forms
