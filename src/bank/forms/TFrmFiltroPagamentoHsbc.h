#pragma once
// "Pagamento HSBC": the net pay of one payroll for the bonds paid through HSBC, written as the
// bank's CNAB 240 salary-credit remittance. No payroll is checked for being closed and no
// counter is kept; each file written leaves a row in the operation history.

#include "bank/ULayoutHSBC.h"
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

namespace bank::forms {

class TFrmFiltroPagamentoHsbc : public TFrmFiltroPagamentoBanco
{
    Q_OBJECT

public:
    explicit TFrmFiltroPagamentoHsbc(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EMod = nullptr;

    SelecaoRemessa selecao() const;
    OpcoesPagamentoHsbc opcoes() const;
    // The history row's operation text at that moment.
    QString textoOperacao(const QDate& data, const QTime& hora) const;

    void BtnSElContaClick();
    void BitBtn1Click();
    void EModExit();

protected:
    void BTNOKClick() override;

private:
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    QString metadados();
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);

    // The history's metadata: each kept from the last run in which its source was not empty.
    QString m_metaFunc, m_metaOrgao, m_metaSetor;
};

} // namespace bank::forms
