#pragma once
// "Pagamento Caixa Econômica": the net pay of one payroll for the bonds paid through Caixa,
// written as Caixa's CNAB 240 salary-credit remittance. The agreement account comes from the
// picker and is loaded by agreement and agency; its remittance counter advances with each file
// written, committed together with it. No history row is written.

#include "bank/ContaConvenio.h"
#include "bank/UPagamentoCaixa.h"
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace bank::forms {

class TFrmFiltroPagamentoCaixa : public TFrmFiltroPagamentoBanco
{
    Q_OBJECT

public:
    explicit TFrmFiltroPagamentoCaixa(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* Etrans = nullptr;
    QLineEdit* edtTpComp = nullptr;
    QLineEdit* ECompromisso = nullptr;
    QComboBox* CBAMBCLI = nullptr;
    QLineEdit* edtTipoPagamento = nullptr;
    QLineEdit* edtCodVAN = nullptr;
    QLineEdit* ECodMov = nullptr;
    QGroupBox* RgGroup = nullptr;
    QButtonGroup* RgGroupItens = nullptr;

    SelecaoRemessa selecao() const;
    OpcoesPagamentoCaixa opcoes() const;
    // The account loaded by the picker; none until then.
    const std::optional<ContaConvenio>& conta() const { return m_conta; }

    void BtnSElContaClick();
    void EcodConvChange();
    void BitBtn1Click();

protected:
    void BTNOKClick() override;

private:
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);

    std::optional<ContaConvenio> m_conta;
};

} // namespace bank::forms
