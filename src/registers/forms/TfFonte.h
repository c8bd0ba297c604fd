#pragma once
// "Cadastro de Fontes de Recursos": the SIOPE source emptied when the source
// is not reported to SIOPE and asked for when it is; in PA the e-Contas body
// "FUNDEB" ticks "Fundeb ?" and any other unticks it; the controls shown and
// their captions follow the entity's state.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TfFonte : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfFonte(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
};

} // namespace registers::forms
