#pragma once
// "Pagamento BanPará": one OK writes the Banpará registration file ("CADASTRO" + organ code +
// ".txt") and payment file ("CREDITO" + organ code + ".txt") in the chosen folder, both in place or
// neither, with the history row; then the summary. The organ's account (bank "037") sets the organ
// filter.

#include "bank/RemessaBanPara.h"
#include "bank/forms/TFrmFiltroPagamentoBanco.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace bank::forms {

class TFrmFiltroBanPara : public TFrmFiltroPagamentoBanco
{
    Q_OBJECT

public:
    explicit TFrmFiltroBanPara(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    // An account of bank "037" as the list shows it.
    struct Conta
    {
        qint64 codigo = 0;
        QString codOrgBanco, nome, codConv, agencia, conta;
        QString cdOrgao;
    };

    QComboBox* DBLkpContas = nullptr;
    QComboBox* CBBTipoPag = nullptr;
    QSpinBox* SEEveSeq = nullptr;
    QCheckBox* CBUnificarMatricula = nullptr;
    QCheckBox* CBFuncSemConta = nullptr;
    QCheckBox* CBFuncComConta = nullptr;
    QCheckBox* cbGeraInfoRG = nullptr;
    QLineEdit* EDtaHorGer = nullptr;
    // "Procurar ...": the folder chosen; empty when cancelled.
    std::function<QString(const QString& atual)> escolherPasta;

    const std::vector<Conta>& contas() const { return m_contas; }
    SelecaoRemessa selecao() const;
    // "00" for "Normal", else the eventual sequence in two digits.
    QString tipoPagamento() const;

protected:
    void BTNOKClick() override;

private:
    const Conta* contaEscolhida() const;
    void DBLkpContasChange();
    void orgaoDigitado();
    QString metadados() const;
    void gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s);
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);

    std::vector<Conta> m_contas;
    bool m_sincronizando = false;
};

} // namespace bank::forms
