#pragma once
// "SIM/TCM-CE": generates the SIM files of a competence for the Ceará audit court. OK checks
// the competence, the history database and the form's data in order, then runs the classic
// generation (sim::processaSIM): previous month, critique, generators, analysis, record of the
// competence.

#include "data/FuncaoGeralSql.h"
#include "platform/db/Db.h"
#include "platform/textprint/TextDocument.h"
#include "sim/GeracaoIntegracaoSIM.h"
#include "sim/GeracaoSIM.h"
#include "sim/ImportacaoSIM.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDmIntegra;
class TDmSIM;

namespace ui {
class CampoData;
}

namespace sim::forms {

struct SimContext
{
    db::Transaction* tx = nullptr; // main database (required)
    TDmSIM* dmSim = nullptr;       // the history database, connected by the login when present
    FuncaoGeral::SqlEnv env;       // installation root (error files under bin) and message window (required)
    bool operadorReservado = false; // the login left the reserved operator in the session
    TabelaGeradoresSIM geradores;  // the generators of the files
    TDmIntegra* dmIntegra = nullptr; // the integration's record sets and error list (integration flow)
    // The operator's right on a permission code ("INSERIR"); the gate announces its own refusal.
    // Unset: every right granted.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
};

class TFrmSIM : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmSIM(SimContext context, QWidget* parent = nullptr);
    ~TFrmSIM() override;

    QGroupBox* GroupBox7 = nullptr; // "Dados Básicos "
    QLineEdit* EANo = nullptr;
    QComboBox* CBBMes = nullptr;
    QLineEdit* Eversao = nullptr;
    QLineEdit* Ecodmun = nullptr;
    QLabel* LblNormal = nullptr;
    QLabel* LblComp = nullptr;
    QLabel* LblDecimo = nullptr;
    ui::CampoData* DeEmissao = nullptr;
    ui::CampoData* DeDFComp = nullptr;
    ui::CampoData* DEFDecimo = nullptr;
    QComboBox* CBBDiaNormal = nullptr;
    QComboBox* CBBDiaComplementar = nullptr;
    QComboBox* CBBDiaDecimo = nullptr;
    QWidget* PanelEntidade = nullptr;
    QRadioButton* RBPrefeitura = nullptr;
    QRadioButton* RBCamara = nullptr;
    QGroupBox* GrupoVinculos = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QLineEdit* EAp = nullptr;
    QLineEdit* EAF = nullptr;
    QLineEdit* EIR = nullptr;
    QLineEdit* EFP = nullptr;
    QLineEdit* ECR = nullptr;
    QLineEdit* EDS = nullptr;
    QLineEdit* ERA = nullptr;
    QLineEdit* EER = nullptr;
    QLineEdit* eSR = nullptr;
    QLineEdit* Ecaminho = nullptr;
    QCheckBox* CBAPM = nullptr;
    QCheckBox* CBAPF = nullptr;
    QCheckBox* CBIR = nullptr;
    QCheckBox* CBFP = nullptr;
    QCheckBox* CBCR = nullptr;
    QCheckBox* CBDS = nullptr;
    QCheckBox* CBRA = nullptr;
    QCheckBox* CBER = nullptr;
    QCheckBox* CBSR = nullptr;
    QCheckBox* CBCrit = nullptr;
    QCheckBox* CBAvisar = nullptr;
    QCheckBox* CbResumo = nullptr; // "Gerar Somente Resumo"
    QLabel* LProgresso = nullptr;
    QProgressBar* GProg = nullptr;
    QPushButton* BTNOK = nullptr;
    QTabWidget* PCSIM = nullptr; // "Arquivos", "Importação"

    // "Importação": SIM files made by another system for one organ and budget unit.
    QLineEdit* EOrg = nullptr;
    QLineEdit* EUnidOrc = nullptr;
    QLineEdit* EpathAP = nullptr;
    QLineEdit* EpathIR = nullptr;
    QLineEdit* EpathCR = nullptr;
    QLineEdit* EpathDS = nullptr;
    QLineEdit* ePathAF = nullptr;
    QLineEdit* EpathFp = nullptr;
    QPushButton* BtnAchaAP = nullptr;
    QPushButton* BtnAchaIR = nullptr;
    QPushButton* BtnAchaCR = nullptr;
    QPushButton* Button3 = nullptr; // DS
    QPushButton* Button4 = nullptr; // AF
    QPushButton* Button5 = nullptr; // FP
    QLabel* Lprog2 = nullptr;
    QProgressBar* Gprog2 = nullptr;
    QPushButton* TBXButton1 = nullptr; // "&Importar"
    // The report lines of the last check of each file.
    QStringList stCrit_AP_OUT;
    QStringList stCrit_IR_OUT;
    QStringList stCrit_CR_OUT;

    // Prints a text document; by default its preview, from which it goes to the printer.
    std::function<void(const textprint::TextDocument&)> imprimir;
    // Shows the integration's error list under its title; by default the error report's preview.
    std::function<void(TDmIntegra&, const QString& titulo)> mostrarErrosIntegracao;
    // The open dialog of the "Procurar..." buttons: the file chosen, or empty when cancelled.
    std::function<QString(const QString& filtro, const QString& atual)> escolherArquivo;
    // A Yes/No question in a warning box; true only on Yes.
    std::function<bool(const QString& titulo, const QString& texto)> perguntar;

    // Leaving "Dados Básicos ": the file names and the folder of the year and month typed.
    void GroupBox7Exit();
    void BTNOKClick();
    // Entering "Dia Folha Normal": the default day of the month and year typed.
    void CBBDiaNormalEnter();

    // "Importação": the six "Procurar..." buttons copy the dialog's file name into their path
    // field, the name it held before when the dialog is cancelled.
    void BtnAchaAPClick();
    void BtnAchaIRClick();
    void BtnAchaCRClick();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // "&Importar": checks the files; prints their faults, or asks and stores them.
    void TBXButton1Click();
    // Each file's check, filling its list.
    void Critica_AP_OUT();
    void Critica_IR_OUT();
    void Critica_CR_OUT();
    // The three lists on the text printer.
    void Erros_importa();
    // Reached by no command: the public-agent file into AP_OUT, as the import stores it,
    // without deleting anything first.
    void Importa_DS_OUT();

    // Routines no command of the menu reaches, over the form's year box, status line and gauge.
    // The previous month's public-agent and concession files into the main database's AP and CR.
    void PreAnalisar(const QString& mes, const QString& ano);
    // Deletes the competence ano+mes from one of the tables that hold competences.
    bool ApagarHistoricos(const QString& tabela, const QString& mes, const QString& ano);
    // Whether the previous month's AP and CR files hold as many lines as the history database
    // holds rows of that competence (true when it lies in another year than the one typed).
    bool ValidaLinhasMesAnterior(const QString& competencia);
    // "Testa Fp" (Button2, never shown): the municipal-pension totals of a court organ and unit
    // for the normal payroll, shown as "<base> <employer's> <employees'>"; the text shown.
    QString Button2Click(const QString& orgao, const QString& unidade, const QList<qint64>& vinculos,
                         const QString& situacao, const QString& ano, const QString& mes);
    // How the last classic run ended (none before the first).
    std::optional<FimGeracao> ultimoFim() const { return m_fim; }
    // How the last run from the integration tables ended (none before the first).
    std::optional<FimIntegracao> ultimoFimIntegracao() const { return m_fimIntegracao; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarControles();
    void montarImportacao(QWidget* pagina);
    void procurar(QLineEdit* caminho);
    ParametrosImportacaoSIM parametrosImportacao() const;
    void criticarArquivo(ArquivoImportacaoSIM arquivo, const QString& caminho, QStringList& lista);
    void mensagem(const QString& texto, bool erro = false);
    QString configuracao(const char* coluna);

    SimContext m_ctx;
    bool m_integrado = false;
    std::optional<FimGeracao> m_fim;
    std::optional<FimIntegracao> m_fimIntegracao;
    QString m_arquivoDialogo; // the open dialog's file name, kept between its uses
};

} // namespace sim::forms
