#pragma once
// "Contas Bancárias da Entidade": a Caixa account's agreement code must be digits only; a BB
// or Caixa branch needs its check character, BB's checked (data::recusaAgencia).

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TFrmContasEntidade : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmContasEntidade(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
};

} // namespace registers::forms
