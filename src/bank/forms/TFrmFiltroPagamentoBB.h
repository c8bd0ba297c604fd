#pragma once
// "Pagamento Banco do Brasil": the net pay of one payroll for the bonds paid through Banco do
// Brasil, written as the bank's CNAB 240 or DEB473 remittance. OK checks the selection's
// payrolls and the fields, asks before a second file of a payroll already sent, writes the file
// through the shared remittance run (no file at all when anything stops it), records the
// operation in the history, advances the account's remittance number (the file header's
// sequence) with the file, and shows the summary, from which the payment report prints.

#include "bank/ContaConvenio.h"
#include "bank/RemessaBB.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmResPAg;

class TFrmFiltroPagamentoBB : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroPagamentoBB(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* DEDataLanc = nullptr;
    QPushButton* BtnSElConta = nullptr;
    QLineEdit* Eagencia = nullptr;
    QLineEdit* Econta = nullptr;
    QLineEdit* EDescBanco = nullptr;
    QLineEdit* EcodConv = nullptr;
    QLineEdit* Erem = nullptr;
    QComboBox* CBBFormato = nullptr;
    QComboBox* CBBFormaLanc = nullptr;
    QLineEdit* ECodMov = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QCheckBox* CBBAgrupar = nullptr;
    QCheckBox* CBUnificarMatricula = nullptr;
    QCheckBox* CBFuncSemConta = nullptr;
    QCheckBox* CBFuncComConta = nullptr;
    QCheckBox* chbMostraCpf = nullptr;
    QCheckBox* chbMostraTpConta = nullptr;
    QCheckBox* CBIncSegB = nullptr;
    QGroupBox* RgGroup = nullptr;
    QButtonGroup* RgGroupItens = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    // The selection and the file options as the controls stand.
    SelecaoRemessa selecao() const;
    OpcoesPagamentoBB opcoes() const;
    // The history row's texts of a run at that moment.
    QString textoOperacao(const QDate& data, const QTime& hora) const;
    QString metadados() const;

    // "Procurar ...": the file chosen in the save dialog; empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Shows the summary; by default modally.
    std::function<void(TFrmResPAg&)> mostrarResumo;
    // The rename of the files into place (tests replace it); empty: the file system's.
    textfile::Output::Rename renomear;
    // Fixes the file header's moment (tests); invalid: now.
    QDateTime geracao;

    // The account picker ("CONTABB").
    void BtnSElContaClick();
    void BitBtn1Click();
    bool rodando() const { return m_rodando; }

protected:
    void BTNOKClick() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montarControles();
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    void gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s);
    void mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r);
    void erro(const QString& texto);
    // The registered account of the agreement and branch shown, its next remittance in "Remessa".
    void carregarConta();

    bool m_rodando = false;
    bool m_parar = false;
    bool m_focado = false;
    // The registered account whose counter the file advances; none for an account typed by hand.
    std::optional<ContaConvenio> m_conta;
};

} // namespace bank::forms
