#pragma once
// "Relatório de Funcionários Personalizado": the operator picks fields from
// the catalogue (in the order they become the report's columns), gives each
// chosen field conditions or a size, selects bonds on the "Filtros" page and
// prints the run-time column report or exports its rows to CSV. Layouts are
// saved by name in RELATORIOS and restored with a click.

#include "reports/employees/reports/RelFuncPerExecucao.h"

#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/ClientDataset.h"
#include "ui/MessageBoxes.h"
#include "ui/PainelFiltros.h"
#include "ui/TFrmFiltroRptPerBase.h"

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QTreeWidget;
class TDm;
class TDmPesquisa;

namespace ui {
class DataSource;
class DBGrid;
class NamedForms;
}

namespace reports::employees {

struct RelFuncPerContext
{
    TDm* dm = nullptr;
    FuncaoGeral::SqlEnv env;             // root (work folder) and message window
    QString operador;                    // NOME_U
    TDmPesquisa* pesquisas = nullptr;    // the F2 searches of the code edits
    ui::PesquisaCodigo pesquisar;        // replaces the search dialog (tests)
    // The right `direito` ("INSERIR", "EDITAR", "EXCLUIR") on the menu row
    // `codigo`; false refuses (the check shows its own message). Empty: allowed.
    std::function<bool(const QString& codigo, const QString& direito)> permissao;
    ui::IQuestion* question = nullptr;   // deletion; null: a message box
    // The three-way close question: 1 Yes, 0 No, -1 Cancel. Empty: a message box.
    std::function<int(const QString& texto)> perguntaFechar;
    // Shows the report (tests replace it); empty: the preview.
    std::function<void(const data::reports::ConfigRptPer&, const QList<data::reports::ColunaRptPer>&,
                       const report::DataSource&)>
        mostrar;
    // Shows the CSV export over the rows; empty: the export dialog.
    std::function<void(ds::Dataset&)> exportarCsv;
};

class TFrmFiltroRelFuncPer : public ui::TFrmFiltroRptPerBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRelFuncPer(RelFuncPerContext ctx, QWidget* parent = nullptr);
    ~TFrmFiltroRelFuncPer() override;

    inline static const QString kCodigoMenu = QStringLiteral("R000007S");

    // ---------------------------------------------------------------- fields
    ds::ClientDataset* cdsOrigem = nullptr;        // available (tag 1: saved)
    ds::ClientDataset* cdsDestinos = nullptr;      // chosen, in chosen order (tag 1)
    ds::ClientDataset* cdsFiltrosCampos = nullptr; // every configuration (tag 1)
    ds::ClientDataset* cdsFiltrosVisiveis = nullptr; // those of the current chosen field
    ds::ClientDataset* cdsRelatoriosSalvos = nullptr;
    ui::DBGrid* dbgrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    QLineEdit* ESe = nullptr;
    QCheckBox* CBFiltroSQL = nullptr;
    QCheckBox* CBCSV = nullptr;
    QPushButton* bsSkinButton5 = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnNovoRpt = nullptr;
    QPushButton* BtnSalvarRpt = nullptr;
    QPushButton* BtnEditarRpt = nullptr;
    QPushButton* BtnCancelarRpt = nullptr;
    QPushButton* BtnExcluirRpt = nullptr;

    // ---------------------------------------------------------------- filters page
    QComboBox* CBMes_ref = nullptr;
    QLineEdit* EAno = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* CBBGrauInstr = nullptr;
    QComboBox* CBBECivil = nullptr;
    QLineEdit* EChSem = nullptr;
    QLineEdit* EChMensal = nullptr;
    QComboBox* CBBMES_NASC = nullptr;
    QComboBox* CBBMes_ADM = nullptr;
    QRadioButton* RBSexoMasc = nullptr;
    QRadioButton* RBSexoFem = nullptr;
    QRadioButton* RBSexoAmbos = nullptr;
    QLineEdit* DEINIADM = nullptr;
    QLineEdit* DEFIMADM = nullptr;
    QLineEdit* DeDemiIni = nullptr;
    QLineEdit* DeDemiFim = nullptr;
    QComboBox* CBBORDEM = nullptr;
    QComboBox* CBBAgrupar = nullptr;
    QCheckBox* CBFiltroAvancado = nullptr;
    QTabWidget* PCFiltros = nullptr;
    QLineEdit* EFuncionario = nullptr;
    QLineEdit* EMatricula = nullptr;
    QLineEdit* EOrg = nullptr;
    QLineEdit* EUnidOrc = nullptr;
    QLineEdit* ELotacao = nullptr;
    QLineEdit* EDepto = nullptr;
    QLineEdit* ESetor = nullptr;
    QLineEdit* Efonte = nullptr;
    QLineEdit* ECargo = nullptr;
    QLineEdit* EEve = nullptr;
    QLineEdit* ENumOrg = nullptr;
    QLineEdit* ENUM_UO = nullptr;
    QLineEdit* ENum_Setor = nullptr;
    // The eight two-way pairs, first and second button.
    struct Par
    {
        QRadioButton* primeiro = nullptr;
        QRadioButton* segundo = nullptr;
        DuasVias valor() const;
    };
    Par processa, ativo, nivel, conta, aposentado, irrf, inss, optantePm;
    // The advanced sub-pages' lists (LVFunc, LVOrg, LVSet, LVFON, LVLOT, LVDEP, LVCar).
    struct Avancado
    {
        QLineEdit* edit = nullptr;
        QTreeWidget* lista = nullptr;
        QComboBox* tipo = nullptr;
        ListaAvancada valor() const;
    };
    Avancado avFunc, avOrg, avSet, avFon, avLot, avDep, avCar;
    // The code edits with their F2 searches (every code edit but "Unid. Orç.").
    ui::CamposCodigo* camposCodigo = nullptr;

    // ---------------------------------------------------------------- operations
    const QList<CampoCatalogo>& catalogoCampos() const { return m_catalogo; }
    // Moves between the lists: the given INDICEs, or all (an empty list).
    void escolher(const QList<int>& indices);
    void devolver(const QList<int>& indices);
    void escolherTodos();
    void devolverTodos();
    // The chosen fields, in chosen order, taken from the catalogue by INDICE.
    QList<CampoCatalogo> escolhidos() const;
    // The fields the search box shows.
    void buscar(const QString& texto);
    // A configuration for the chosen field with INDICE `indice` (what the
    // dialog returns after OK).
    void adicionarConfiguracaoCampo(int indice, const SaidaFiltroCampo& s);
    QList<ConfiguracaoCampo> configuracoes() const;
    // Shows the configurations of one chosen field.
    void mostrarConfiguracoesDe(int indice);
    void removerConfiguracao();
    // The selection of the "Filtros" page and the filter descriptions.
    SelecaoRelFuncPer selecao() const;
    QStringList descricoesFiltros() const;
    // OK: validates, runs and shows the report or the CSV export; false when
    // the run ended with a message.
    bool executar();

    // Saved layouts.
    void carregarRelatoriosSalvos();
    void BtnNovoRptClick();
    void BtnEditarRptClick();
    bool BtnSalvarRptClick();
    void BtnCancelarRptClick();
    void BtnExcluirRptClick();
    bool CarregarTelaSalva();
    // Clears the screen for a new layout; a failure shows "Erro ao limpar tela.".
    void limparTela();
    // The private work folder of the layouts (never the shared temp).
    QString pastaLayouts() const;
    bool editandoLayout() const { return m_estadoLayout != Layout::Navegando; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    enum class Layout { Navegando, Novo, Editando };
    void montarConfiguracoes();
    void montarFiltros();
    void limparComponentes();
    void recarregarOrigem();
    void acrescentarLinha(ds::ClientDataset& cds, const CampoCatalogo& c);
    void atualizarVisiveis();
    void atualizarBotoesLayout();
    void aviso(const QString& texto, data::MessageSink::Icon icon = data::MessageSink::Icon::Information);
    bool permitido(const QString& direito);
    bool salvarTela();
    void reconstruirDoCatalogo();
    void abrirDialogoConfiguracao(const QPoint& global);
    int indiceAtualEscolhido() const;
    FuncaoGeral::DbCtx ctx() const;
    data::MessageSink& sink();

    RelFuncPerContext m_ctx;
    QList<CampoCatalogo> m_catalogo;
    QList<int> m_disponiveis;      // INDICEs available, in catalogue order
    QString m_busca;
    Layout m_estadoLayout = Layout::Navegando;
    int m_idLayout = 0;
    std::unique_ptr<data::MessageSink> m_caixas;
    std::unique_ptr<ui::IQuestion> m_pergunta;
    ui::DataSource* m_dsOrigem = nullptr;
    ui::DataSource* m_dsDestinos = nullptr;
    ui::DataSource* m_dsVisiveis = nullptr;
    ui::DataSource* m_dsSalvos = nullptr;
};

} // namespace reports::employees
