#pragma once
// "SEFIP": the competence, payroll type, declaring entity, modality, collection
// code, centralisation, payment dates, folder and options of one SEFIP file,
// and the selection of employees (bond types, basic codes or advanced lists);
// OK checks the inputs and runs the generation, then shows the outcome and,
// when there were findings, the errors report. The tab "Filtros Salvos"
// stores the selection controls as saved screens in RELATORIOS.

#include "federal/SefipGeracao.h"

#include "data/FuncaoGeralLookups.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class TDmPesquisa;

namespace ui {
class CampoData;
}

namespace federal::forms {

struct GeradorSefipContext
{
    db::Transaction* tx = nullptr;   // the main transaction
    FuncaoGeral::SqlEnv env;         // root (work folder of saved screens), message window
    // The operator's right on the form's code ("INSERIR", "EDITAR", "EXCLUIR"); the gate shows
    // its own refusal. Unset: every right granted.
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    // Shows the errors report; the report's preview when unset.
    std::function<void(const std::vector<ErroSefip>&)> mostrarErros;
    ui::IQuestion* question = nullptr;  // deletion of a saved screen; null: a message box
    TDmPesquisa* pesquisas = nullptr;   // the F2 searches of the code edits
    ui::PesquisaCodigo pesquisar;       // replaces the search dialog (tests)
    QString comp_aberta;                // the open competence "YYYYMM": where the form starts
    // The save dialog with the proposed file; empty: cancelled. Unset: the file dialog.
    std::function<QString(const QString& proposto)> escolherArquivo;
};

class TFrmGeradorSefip : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmGeradorSefip(GeradorSefipContext ctx, QWidget* parent = nullptr);
    ~TFrmGeradorSefip() override;

    // The controls a saved screen stores and restores, in order.
    static const QStringList& componentes();
    static bool componenteFiltro(const QString& nome);

    // Tab "Dados da Geração".
    QComboBox* CBBEntidades = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;
    QCheckBox* CBParcFinal = nullptr;
    QComboBox* CBModalidade = nullptr;
    ui::CampoData* dbDataFGTS = nullptr;
    ui::CampoData* dbDataPS = nullptr;
    QComboBox* CBBCOD_REC = nullptr;
    QComboBox* CBCodCentr = nullptr;
    QCheckBox* CBFamilia = nullptr;
    QCheckBox* CBMaternidade = nullptr;
    QCheckBox* CBDec = nullptr;
    QLineEdit* deArquivo = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;
    QCheckBox* cbInformarDesligados = nullptr;
    QCheckBox* CBAutonomos = nullptr;
    QPushButton* BTNOK = nullptr;
    QTabWidget* paginas = nullptr;

    // Tab "Filtros".
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CBFuncExcluidos = nullptr;
    QCheckBox* CBF_AVANC = nullptr;
    QTabWidget* filtros = nullptr;
    QLineEdit *EFuncionario = nullptr, *EMatricula = nullptr, *EOrg = nullptr, *ENumOrg = nullptr,
              *ENum_Setor = nullptr, *ESetor = nullptr, *EDepto = nullptr, *ELotacao = nullptr, *ECargo = nullptr,
              *Efonte = nullptr;

    // One advanced selection: code edit, name, selection type, list.
    struct Selecao
    {
        QLineEdit* edit = nullptr;
        QLabel* nome = nullptr;
        QComboBox* tipo = nullptr;
        QTreeWidget* lista = nullptr;
    };
    Selecao selFunc, selOrgao, selUO, selSetor, selFonte, selLota, selDepto, selCargo;
    // The sectors chosen by their codes (hidden beside the list by composite number).
    QLineEdit* ESelSetor = nullptr;
    QTreeWidget* LVSet = nullptr;

    // Tab "Filtros Salvos".
    QLineEdit* EdtTituloRel = nullptr;
    QTableWidget* DBGRelSalvos = nullptr;

    // The code edits: F2 opens the edit's search and writes the chosen code; a change names it.
    ui::CamposCodigo* campos = nullptr;
    QPushButton* BTNInserirRpt = nullptr;
    QPushButton* BTNAlterarRpt = nullptr;
    QPushButton* BtnExcluirRpt = nullptr;

    // The input checks; the first failing one shows its message.
    bool ValidadeForm();
    // Proposes the payment dates on leaving the payroll-data group.
    void GroupBox2Exit();
    void CBBTIPOFOLHAChange();
    // The run.
    void BTNOKClick();
    // The parameters of the run as the controls hold them.
    ParametrosSefip parametros() const;
    // The last run's outcome.
    const ResultadoSefip& resultado() const { return m_resultado; }

    // Saved screens.
    void BTNInserirRptClick();
    void BTNAlterarRptClick();
    void BtnExcluirRptClick();
    bool CarregarTelaSalva(int linha);
    void carregarTelasSalvas();

private:
    // Year, month, payroll type "N-Normal" and the entity in use from the open competence.
    void iniciarNaCompetenciaAberta();
    void criarDados(QWidget* pagina);
    void criarFiltros(QWidget* pagina);
    void criarSalvos(QWidget* pagina);
    Selecao criarSelecao(const QString& titulo, const char* edit, const char* combo, const char* lista);
    void adicionar(Selecao& s);
    void aviso(const QString& texto) const;
    bool direito(const char* d) const;
    bool salvarTela(std::int64_t id);
    QString nomePor(const QString& sql, const QString& codigo) const;
    FuncaoGeral::DbCtx ctx() const { return {*m_ctx.tx, m_ctx.env}; }

    GeradorSefipContext m_ctx;
    ResultadoSefip m_resultado;
    bool m_rodando = false;
    std::unique_ptr<ui::MessageBoxQuestion> m_ownQuestion;
};

} // namespace federal::forms
