#pragma once
// "Associar Eventos ao Usuário": pairs of an event and an operator. Reached
// from no menu command; the form registry knows it by name.

#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

class TfrmEventoUsuario : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TfrmEventoUsuario(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNSalvarClick() override;
};

} // namespace registers::forms
