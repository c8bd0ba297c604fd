#pragma once
// "Cadastro de Vínculos Empregatícios": the bond type and, for CE, its court
// classification (one row per type, the one of highest code edited).

#include "registers/forms/TfrmCadastro.h"

class QLabel;

namespace registers::forms {

class TFrmVinculos : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmVinculos(RegisterEnv env, QWidget* parent = nullptr);

    QLabel* LSituacaoSagres = nullptr;   // the SAGRES bond's situation and base salary (PI, PE)

public slots:
    void BTNnovoClick() override;
    void BTNeditarClick() override;
    void BTNSalvarClick() override;
    void BTNCancelarClick() override;
    void BTNExcluirClick() override;

private:
    void loadCourtRow();
    QString m_regPrevNovo;   // the regime last seen on the record being inserted
    void showSagresBond();
    bool m_ce = false;
};

} // namespace registers::forms
