#pragma once
// "Cadastro de Lotação", the older posting form: the court box written as 'S'/'N' and the form check.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TfLotacao : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfLotacao(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
};

} // namespace registers::forms
