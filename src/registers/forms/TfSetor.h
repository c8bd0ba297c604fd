#pragma once
// "Cadastro de Setores", the older form: the court box written as 'S'/'N', the form check, and leaving the department moves to "&Salvar". None of the newer form's save rules apply.

#include "registers/forms/EstruturaFormsSupport.h"

namespace registers::forms {

class TfSetor : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfSetor(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
};

} // namespace registers::forms
