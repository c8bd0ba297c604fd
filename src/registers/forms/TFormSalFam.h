#pragma once
// "Tabela INSS - Salário Família": the family-allowance bands by validity.

#include "registers/forms/TabelasImpostosForms.h"

namespace registers::forms {

class TFormSalFam : public TfrmTabelaVigencia
{
    Q_OBJECT

public:
    explicit TFormSalFam(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNnovoClick() override;
    void BTNSalvarClick() override;
};

} // namespace registers::forms
