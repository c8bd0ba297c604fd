#pragma once
// "Pagamento Banco da Amazônia": the net pay of one payroll for the bonds paid through Banco da
// Amazônia, written as the bank's CNAB 240 remittance with one segment A per credit (zero
// included). The selection's payrolls must be closed; no history row and no counter.

#include "bank/UPagamentoAmazonia.h"
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

class QCheckBox;
class QComboBox;

namespace bank::forms {

class TFrmFiltroPagamentoAmazonia : public TFrmFiltroPagamentoBanco
{
    Q_OBJECT

public:
    explicit TFrmFiltroPagamentoAmazonia(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBFormaLanc = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QCheckBox* CBFuncSemConta = nullptr;
    QCheckBox* CBFuncComConta = nullptr;
    QCheckBox* CBBAgrupar = nullptr;
    QCheckBox* chbMostraCpf = nullptr;
    QCheckBox* chbMostraTpConta = nullptr;
    QLineEdit* ECodMov = nullptr;

    SelecaoRemessa selecao() const;
    OpcoesPagamentoAmazonia opcoes() const;

    void BtnSElContaClick();
    void BitBtn1Click();

protected:
    void BTNOKClick() override;

private:
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);
};

} // namespace bank::forms
