#pragma once
// "Pagamento Bradesco": the net pay of one payroll for the bonds paid through Bradesco, written in
// one of three layouts ("01 - Crédito em conta corrente", "02 - Crédito em conta salário",
// "03 - CNAB 240"). The payment code and the remittance number come from the counters of the
// configuration row; the counters, the history row and the file go in place together.

#include "bank/RemessaBradesco.h"
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

class QComboBox;

namespace bank::forms {

class TFrmFiltroPagamentoBradesco : public TFrmFiltroPagamentoBanco
{
    Q_OBJECT

public:
    explicit TFrmFiltroPagamentoBradesco(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* ECodPag = nullptr;
    QComboBox* CBBTipoPag = nullptr;
    QLineEdit* ECodMov = nullptr;
    // "Today" of the counters and the proposed name (tests); invalid: the current date.
    QDate hoje;

    SelecaoRemessa selecao() const;
    OpcoesPagamentoBradesco opcoes() const;

    void BtnSElContaClick();
    void BitBtn1Click();
    // Shows the next payment code and remittance number from the counters.
    void mostrarContadores();

protected:
    void BTNOKClick() override;
    void done(int r) override;

private:
    QDate dataHoje() const { return hoje.isValid() ? hoje : QDate::currentDate(); }
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    QString metadados() const;
    QString textoOperacao(const QDate& data, const QTime& hora) const;
    void gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s);
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);
};

} // namespace bank::forms
