#pragma once
// "Pagamento Caixa Econômica CNAB150": the net pay of one payroll for the bonds paid through
// Caixa, written as the 150-character salary-payment remittance. A form with filters of its own
// (competence, bond types, basic codes with F2 searches and their names, or the advanced
// lists); no payroll is checked for being closed. A file written leaves a history row and
// advances the agreement account's counter, both committed with it.

#include "bank/ContaConvenio.h"
#include "bank/RemessaPagamento.h"
#include "ui/TFrmFiltroBase.h"
#include "ui/TFrmFiltroAvanc.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace report {
class Document;
}
namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmResPAg;

class TFrmPagCaixaCNAB150 : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmPagCaixaCNAB150(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBMov = nullptr;
    QComboBox* CBBMes = nullptr;
    QLineEdit* EANo = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QLineEdit *EFunc = nullptr, *EOrg = nullptr, *EdtLotacao = nullptr, *EDepto = nullptr, *ESetor = nullptr,
              *EdtCargo = nullptr, *EFonte = nullptr;
    QLabel *Lfunc = nullptr, *Lorgao = nullptr, *LLotacao = nullptr, *LDistrito = nullptr, *Lfuncao = nullptr,
           *LCargo = nullptr, *LFonte = nullptr;
    QCheckBox* CBF_AVANC = nullptr;
    QPushButton* BtnF_Avanc = nullptr;
    QLineEdit* EcodConv = nullptr;
    ui::CampoData* DEDataLanc = nullptr;
    QLineEdit* Eagencia = nullptr;
    QLineEdit* Econta = nullptr;
    QLineEdit* ERem = nullptr;
    QLineEdit* EtipoCompromisso = nullptr;
    QLineEdit* EnrCompromisso = nullptr;
    QPushButton* TBXButton1 = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNSair = nullptr;
    QLineEdit* ECodMov = nullptr;
    QCheckBox* CBIncSegB = nullptr;

    // The search of a basic edit (F2) by its key; by default the keyed search dialog, which writes
    // the chosen code and name back into this form.
    std::function<void(const QString& tabSearch)> pesquisar;
    // The advanced-filter dialog; by default shown modally. Its lists are kept after OK.
    std::function<bool(ui::TFrmFiltroAvanc&)> mostrarFiltroAvancado;
    std::function<QString(const QString& proposto)> escolherArquivo;
    // The summary (answered No) and the report (answered Yes).
    std::function<void(TFrmResPAg&)> mostrarResumo;
    std::function<void(const report::Document&)> mostrarDocumento;
    textfile::Output::Rename renomear;

    // The selection as the controls stand; data::FiltroBaseErro when a code is no number.
    SelecaoRemessa selecao() const;
    const std::optional<ContaConvenio>& conta() const { return m_conta; }

    void BtnSElContaClick();
    // Loads the account of the agreement and agency the picker left (counter, commitment type and number).
    void carregarConta();
    void BitBtn1Click();
    void BtnF_AvancClick();
    void BTNOKClick();
    // OK guarded as the button runs it: false when it ended in an error already shown.
    bool executarOK();

    // Built as the form has them, and reached by no control.
    void abrirInstrucaoMovimento();
    void abrirTipoServico();
    void abrirFormaLancamento();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montar();
    void carregar();
    void mostrarNome(QLineEdit* edit);
    // Each field at fault named in one message, the cursor on the first.
    bool camposValidos();
    QString textoOperacao(const QDate& data, const QTime& hora) const;
    QString metadados();
    void resumo(const SelecaoRemessa& s, const ResultadoRemessa& r);
    FuncaoGeral::DbCtx db() const;
    void erro(const QString& texto);

    ui::FiltroBaseContext m_ctx;
    std::optional<ContaConvenio> m_conta;
    ui::TFrmFiltroAvanc::Resultado m_avancado;
    std::array<QStringList, ui::TFrmFiltroAvanc::NumPaginas> m_listas;
    std::array<bool, ui::TFrmFiltroAvanc::NumPaginas> m_exclui{};
    QString m_metaFunc, m_metaOrgao, m_metaSetor;
    bool m_rodando = false;
    bool m_parar = false;
};

// "Instrução para o Movimento": the twelve movement instructions; a double click closes it and
// the entry chosen goes to no one.
class TFArvoreInstMov : public QDialog
{
    Q_OBJECT

public:
    explicit TFArvoreInstMov(QWidget* parent = nullptr);
    class QTreeWidget* TVInstMov = nullptr;
    static const QStringList& entradas();
};

} // namespace bank::forms
