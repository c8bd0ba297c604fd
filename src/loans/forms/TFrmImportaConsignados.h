#pragma once
// "Importar informações do Server Consignado": the loan partner's movement file imported into
// the latest normal payroll in the layout chosen, the partner's return file written from the
// outcome, and the reports of both runs.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "loans/ImportaConsignados.h"
#include "platform/report/Layout.h"
#include "ui/ExceptionHook.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TDm;

namespace loans::forms {

struct ConsignadosContext
{
    TDm* dm = nullptr;                       // the main transaction (or `tx` in tests)
    db::Transaction* tx = nullptr;
    FuncaoGeral::SqlEnv env;
    QString usuario;                         // NOME_U
    QString* nomeform = nullptr;
    data::MessageSink* mensagens = nullptr;  // null: message boxes
    ui::IQuestion* pergunta = nullptr;       // null: a message box
    ui::ExceptionHandler errorHandler;
    QString arquivoEstado;                   // where the chosen layout is kept between runs; empty: nowhere
    std::function<QDate()> hoje;
    ui::IPermissionGate* gate = nullptr;     // the reason editor's rights
};

class TFrmImportaConsignados : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmImportaConsignados(ConsignadosContext context, QWidget* parent = nullptr);

    QLineEdit* feArquivo = nullptr;
    QPushButton* feArquivoBotao = nullptr;
    QListWidget* lbEventos = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;
    QRadioButton* RBZetra = nullptr;
    QRadioButton* RBQw = nullptr;
    QRadioButton* RBGenp = nullptr;
    QRadioButton* RBBanPara = nullptr;
    QPushButton* BtnImportarDados = nullptr;
    QLineEdit* feCaminhoRetorno = nullptr;
    QPushButton* feCaminhoRetornoBotao = nullptr;
    QPushButton* BtnGerarRetorno = nullptr;
    QPushButton* Button2 = nullptr;          // "Movimento para Teste", never shown
    QPushButton* Button4 = nullptr;          // "Atualizar identificador", never shown
    QPushButton* Button1 = nullptr;          // "ibq", never shown: the reasons of the bank's return
    // The plain-text payslips of the working competence ("Gerar C.Cheque") and their file.
    QLineEdit* JvFilenameEdit1 = nullptr;
    QPushButton* JvFilenameEdit1Botao = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* BtnSair = nullptr;
    // The margin files ("Gerar Margens"): file, percentages of the margin and of the card benefit.
    QLineEdit* feMargem = nullptr;
    QPushButton* feMargemBotao = nullptr;
    QLineEdit* ceMargem = nullptr;
    QLineEdit* ceBeneficioCartao = nullptr;
    QPushButton* TBXButton2 = nullptr;
    // The folder of the Banco do Pará margin files.
    QLineEdit* deMargens = nullptr;
    QPushButton* deMargensBotao = nullptr;

    LayoutMovimento layout() const;

    // The last run's rows and events (cdsArquivo, cdsEventos).
    const LeituraMovimento& leitura() const { return m_leitura; }

    // Shows a finished document; by default the preview window.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The open and save dialogs (tests replace them): the chosen name, empty when cancelled.
    std::function<QString()> escolherMovimento;
    std::function<QString()> escolherRetorno;
    std::function<QString()> escolherIdentificadores;
    std::function<QString()> escolherMargem;
    std::function<QString()> escolherPastaMargens;
    std::function<QString()> escolherContraCheque;

public slots:
    void BtnImportarDadosClick();
    void BtnGerarRetornoClick();
    // "Gerar Margens": the margin file of the layout chosen, for the working competence.
    void TBXButton2Click();
    // The older GENP margin export (nothing calls it): the check with its error report, then the
    // two CSV files in the folder of feMargem.
    void GerarMargensGEMP();
    // The import with the older GENP columns, recording the outcome without pay rows.
    void Button2Click();
    // The contracts' identifiers set on their pay rows from a ";" file chosen in an open dialog.
    void Button4Click();
    // The reasons form of the Banco do Brasil instalments not deducted.
    void Button1Click();
    // "Gerar C.Cheque": true when the file was written.
    bool bsSkinButton1Click();
    // The same, as the form's own routine (nothing calls it).
    void movimentoGenpp();
    void atualizarLayout();
    // The Banco do Pará analysis and return file, with the reason editor (nothing calls it);
    // false when it stopped without a file.
    bool GerarRetornoBANPARA();

private:
    void importar(LayoutMovimento layout, bool gravarFolha);
    data::MessageSink& mensagens();
    ui::IQuestion& pergunta();
    db::Transaction& tx();
    FuncaoGeral::DbCtx ctx();
    void progresso(const QString& texto, qint64 n, qint64 total);
    void salvarLayout();

    // The Banco do Pará margin files: the check of the bonds' data, the files, the report.
    void GerarMargensBANPARA(const QString& competencia, sys::Currency percentual);

    ConsignadosContext m_ctx;
    LeituraMovimento m_leitura;
    data::ErrosExportacao m_erros; // cdsErros
};

} // namespace loans::forms
