#pragma once
// "Benefícios RPPS": the own-scheme benefit rows (BENEFICIO_RPPS) of retired and
// pensioner bonds, as a register over the shared benefit dataset. The program
// maintains these rows through the employee register; this form is reached by its
// name only.

#include "registers/forms/TfrmCadastro.h"

namespace pension::forms {

// The form's description: the three groups and the list of benefit rows.
registers::RegisterDescription descricaoBeneficioRPPS();

class TfrmBeneficioRPPS : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    TfrmBeneficioRPPS(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

public slots:
    // The former servant's registration is stored as the employee register stores it.
    void BTNSalvarClick() override;
};

} // namespace pension::forms
