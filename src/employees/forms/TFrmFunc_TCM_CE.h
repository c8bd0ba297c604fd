#pragma once
// "Agentes Públicos Municipais - TCM-CE": the court records of the bonds
// (FUNCIONARIO_TCMCE) one by one over all rows. No menu entry opens it; it is
// registered by its class name only.

#include "registers/forms/TfrmCadastro.h"

namespace employees::forms {

registers::RegisterDescription descricaoFuncTcmCe();

class TFrmFunc_TCM_CE : public registers::forms::TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmFunc_TCM_CE(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    // Shows the current record: the person's name of its bond, the post kind's description.
    void exibedados();
    // The person's name of a bond's registration (empty when none).
    QString achafuncionario(const QString& matricula);

public slots:
    void BTNSalvarClick() override;
};

} // namespace employees::forms
