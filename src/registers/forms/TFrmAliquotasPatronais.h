#pragma once
// "Alíquotas Patronais por Competência": the employer rates of each competence
// (FAP, RAT, the entity's INSS rate, other entities, the own scheme's employer
// and reserve-fund rates), which the listing by sector, the summaries and the
// guides read. New proposes the month after the latest row with its rates;
// Save checks every field and names all that are wrong in one message, with
// the cursor on the first; the competence of a saved row is not changed by
// Edit (a wrong one is deleted and typed again).

#include "registers/forms/TfrmCadastro.h"

namespace registers::forms {

class TFrmAliquotasPatronais : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmAliquotasPatronais(RegisterEnv env, QWidget* parent = nullptr);

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
};

} // namespace registers::forms
