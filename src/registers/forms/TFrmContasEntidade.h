#pragma once
// "Contas Bancárias da Entidade": the bank's code is stored with its three digits ("1" typed is
// "001"); a BB or Caixa account's agreement must be digits only, as many as the bank's file takes
// (data::recusaConvenio); a BB or Caixa branch needs its check character, BB's checked
// (data::recusaAgencia).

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
