#pragma once
// "Cadastro de Salários Mínimos": after each save and each delete the posts
// paid in minimum wages take the value in force, then the change is committed.

#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

class TfSalario : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfSalario(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
    void BTNExcluirClick() override;
};

} // namespace registers::forms
