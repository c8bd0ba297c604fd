#pragma once
// The base report filter form: competence (year, month, payroll type), bond
// types, basic filters (one code per structure unit, typed or searched with
// F2), advanced filters (lists of codes to include or exclude), ordering, the
// saved filter screens, the OK checks and the summary of the chosen filters
// that the reports print in their headers.
//
// A derived filter form builds its own controls in its constructor (after
// the base's) and overrides BTNOKClick, calling the base first; a refused OK
// shows one message and raises the silent abort (data::Abort), so the derived
// handler stops there and the OK button's guard swallows it:
//
//   void TFrmFiltroRptX::BTNOKClick() {
//       TFrmFiltroBase::BTNOKClick();
//       const auto tail = filtroBase(data::FiltroSobre::Folha, true);
//       q.open("SELECT ... FROM FOLHA F WHERE F.VL_TOTAL_PRO > 0" + tail.sql + ordem(), tail.params);
//       ...
//   }
//
// A form that prefers composition connects okConfirmado(), emitted after a
// whole OK went through. The derived form's class name (Q_OBJECT) names its
// saved screens, and its object name turns on the payroll checks of OK when it
// contains "FOLHA" (TFrmFiltroBase::folha).
//
// The check boxes a derived form names with lembrarCaixas keep their states
// between uses of the form: in the settings file config/filtros.ini under the
// installation root, one section per form class, read when the form is first
// shown and written on OK and when it closes.
//
// Controls whose dynamic property "tag" is not 0 are left out of the saved
// screens; the tag of CBMes_ref (non-zero: month not required) and of
// CBBTIPOFOLHA (non-zero: type not required) relax the competence check.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/dataset/ClientDataset.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TDm;
class TDmPesquisa;

namespace ui {

class DataSource;
class DBGrid;

// What a filter form needs from the program.
struct FiltroBaseContext
{
    TDm* dm = nullptr;                      // required: connection, configuration, saved screens
    TDmPesquisa* pesquisa = nullptr;        // the F2 searches; null: F2 does nothing
    FuncaoGeral::SqlEnv env;                // root and message window (null window: message boxes)
    QString comp_aberta;                    // the open competence "YYYYMM"
    QString comp_aberta_normal;             // empty: no competence is preset
    IQuestion* question = nullptr;          // deletion of a saved screen; null: a message box
    ExceptionHandler errorHandler;          // empty: the application's handler
};

class TFrmFiltroBase : public QDialog
{
    Q_OBJECT

public:
    // The lists of the advanced page.
    enum Lista { LFunc, LOrg, LUO, LSet, LFon, LLot, LDep, LCar, LBanco, NumListas };

    struct ListaUi
    {
        QLineEdit* edit = nullptr;       // ESelFunc ... (null for the bank page, which has CBBanco)
        QLabel* label = nullptr;         // LSelFunc ...
        QTreeWidget* lista = nullptr;    // LVFunc, LVOrg, LvUO, LVSet, LVFON, LVLOT, LVDEP, LVCar, LVBanco
        QComboBox* tipo = nullptr;       // CBBFUN, CBBORG, CBBSelUO, CBBSET, CBBFON, CBBLOT, CBBDEP, CBBCAR, CBBBANCO
        QPushButton* adicionar = nullptr;
        QPushButton* excluir = nullptr;
        QPushButton* limpar = nullptr;
    };

    explicit TFrmFiltroBase(FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroBase() override;

    // ------------------------------------------------------------ controls
    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QComboBox* CBBTIPOFOLHA = nullptr;
    QListWidget* CLBVinculo = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* CBBORDEM = nullptr;
    QCheckBox* CBF_AVANC = nullptr;
    QTabWidget* PCFiltros = nullptr;
    QWidget* TsFiltroBasico = nullptr;
    QWidget* TsFiltroAvancado = nullptr;
    QWidget* TSFiltrosSalvos = nullptr;
    QTabWidget* PCAvancado = nullptr;

    QLineEdit *EFuncionario = nullptr, *EMatricula = nullptr, *EOrg = nullptr, *ELotacao = nullptr,
              *EDepto = nullptr, *ESetor = nullptr, *ECargo = nullptr, *Efonte = nullptr, *EUnidOrc = nullptr;
    QLabel *LFuncionario = nullptr, *LMatricula = nullptr, *Lorgao = nullptr, *LLotacao = nullptr, *LDepto = nullptr,
           *LSetor = nullptr, *LCargo = nullptr, *LFonte = nullptr, *LUnidOrc = nullptr;
    QLineEdit *ENumOrg = nullptr, *ENUM_UO = nullptr, *ENum_Setor = nullptr;

    QTreeWidget* LVSetNumSetor = nullptr;
    QLineEdit* ESelSetNumSetor = nullptr;
    QComboBox* CBBanco = nullptr;

    QPushButton* BTNOK = nullptr;

    // Saved screens page.
    QLineEdit* EdtTituloRel = nullptr;
    DBGrid* DBGRelSalvos = nullptr;
    QPushButton* BTNInserirRpt = nullptr;
    QPushButton* BTNAlterarRpt = nullptr;
    QPushButton* BtnExcluirRpt = nullptr;

    ListaUi lista(Lista l) const { return m_listas[std::size_t(l)]; }

    // The panel below the filters, left of OK, where a derived form puts its
    // own options (it gives the panel a layout); empty by default.
    QWidget* areaPropria() const { return m_areaPropria; }

    // The summary of the last OK: one row per chosen item (DESCRICAO, TIPO)
    // and the printable lines of the basic filters.
    ds::ClientDataset cdsFiltro;
    QStringList slFiltros;
    // A statement buffer the derived forms use for their own SQL.
    QString pSQL;
    // The saved screens of this form class (ID, NOME, DIRETORIO).
    ds::ClientDataset cdsRelatoriosSalvos;
    // Field conditions of derived forms, saved with the screen (tag 1).
    ds::ClientDataset cdsFiltrosCampos;

    // ------------------------------------------------------------ state
    // True when the form's object name contains "FOLHA": OK then checks the
    // competence and that every typed code exists.
    bool folha() const;
    // The entity numbers its organs, budget units and sectors (PARAMS_SYSTEM.REL_ORG_UO_FON_SET).
    bool numerado() const { return REL_ORG_UO_FON_SET; }
    const FiltroBaseContext& context() const { return m_ctx; }

    // The operator's choices as they stand.
    data::FiltroBaseEscolhas escolhas() const;
    // The checked bond types' codes.
    QList<std::int64_t> vinculosMarcados() const;

    // The WHERE-clause tail of the choices over the pay rows (F) or the bonds
    // (VF); `tipo` "1" is the pay rows, as the derived forms name it. Raises
    // data::FiltroBaseErro for choices OK refuses.
    data::CondicaoFiltro filtroBase(data::FiltroSobre sobre, bool filtrarComp) const;
    data::CondicaoFiltro filtroBase(const QString& tipo, bool filtrarComp) const;
    // The bank list over "VF.BANCO" (or the given column), for the forms that filter by bank.
    data::CondicaoFiltro filtroBanco(const QString& coluna = QStringLiteral("VF.BANCO")) const;

    // "Adicionar" of an advanced page; refuses with a message an empty code or
    // one that cannot be a code. False when refused.
    bool CriarLista(Lista l);
    void excluirSelecionados(Lista l);
    void limparLista(Lista l);

    // The printed summary lines.
    void AdicionaFiltro(const QString& Titulo, const QString& valor);
    void LimpaFiltros();

    // F2 in an edit: opens the search of that edit and writes the chosen key
    // into it. False when the edit has no search or the operator cancelled.
    bool abrirBusca(QLineEdit* edit);
    // The same over a given search list (a derived form's own edits): the
    // chosen row's `coluna` into the edit.
    bool abrirBusca(QLineEdit* edit, const QString& lista, const QString& coluna,
                    const FuncaoGeral::SqlParams& privados = {});
    // Replaces the dataset search (tests, other databases): given the search
    // list's name, its private parameters and the column to read, gives the
    // chosen value or nullopt when cancelled.
    std::function<std::optional<QString>(const QString& lista, const FuncaoGeral::SqlParams& privados,
                                         const QString& coluna)>
        pesquisar;

    // ------------------------------------------------------------ saved screens
    // Reads the saved screens of this form class into cdsRelatoriosSalvos and
    // sets the buttons (done on the first show).
    void carregarTelasSalvas();
    // The class name the saved screens are stored under.
    QString nomeTela() const;
    // "Inserir Filtros", "Alterar Filtros", "Excluir Filtros"; restoring the
    // chosen entry. Each is guarded: false when refused or failed.
    bool BTNInserirRptClick();
    bool BTNAlterarRptClick();
    bool BtnExcluirRptClick();
    bool CarregarTelaSalva();

    // Runs OK (BTNOKClick) with the guard: the silent abort is swallowed,
    // other errors go to the error handler. True when OK went through.
    bool executarOK();

    // ------------------------------------------------------------ remembered boxes
    // The settings file of the remembered boxes (config/filtros.ini under the root).
    static QString arquivoCaixasLembradas();
    // Sets the listed boxes from the file (a box the file does not name keeps its
    // state) and writes their states to it. False, with the reason shown, when the
    // file cannot be read or written; the form goes on with the boxes as they are.
    bool restaurarCaixas();
    bool salvarCaixas();

    // Closing keeps the remembered boxes.
    void done(int r) override;

signals:
    // A whole OK went through (after the derived handlers).
    void okConfirmado();

protected:
    // Validates the filters and fills cdsFiltro and slFiltros; a refusal
    // shows its message and raises data::Abort. Derived forms call it first.
    virtual void BTNOKClick();

    // Shows the message in a plain message window and raises the silent abort.
    [[noreturn]] void recusar(const QString& mensagem);
    // Messages of the form (plain window, "Atenção" boxes).
    void mensagem(const QString& texto);
    void aviso(const QString& texto, data::MessageSink::Icon icon = data::MessageSink::Icon::Warning);
    data::MessageSink& sink();
    FuncaoGeral::DbCtx db() const;
    bool guarded(const std::function<void()>& work);

    // The check boxes whose states this form keeps between uses (by object name).
    void lembrarCaixas(const QList<QCheckBox*>& caixas);
    // The bond types become optional: with none checked the report counts every type.
    void vinculosOpcionais() { m_vinculosOpcionais = true; }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montarTela();
    QWidget* montarBasico();
    QWidget* montarAvancado();
    QWidget* montarSalvos();
    void lerConfiguracao();
    void carregarTipos();
    void CBF_AVANCClick();
    void ComboBox1Change(int index);
    void CLBVinculoClickCheck();
    void ligarBuscas();
    void nomeDe(QLineEdit* edit, QLabel* label, const std::function<QString(const QString&)>& busca);
    void salvarTela(bool novo);
    void StatusBtnFiltrosSalvos();

    FiltroBaseContext m_ctx;
    bool REL_ORG_UO_FON_SET = false;
    std::array<ListaUi, NumListas> m_listas;
    std::unique_ptr<MessageBoxSink> m_ownSink;
    std::unique_ptr<MessageBoxQuestion> m_ownQuestion;
    DataSource* m_dsSalvos = nullptr;
    QWidget* m_areaPropria = nullptr;
    QList<QCheckBox*> m_caixasLembradas;
    bool m_shownOnce = false;
    bool m_vinculosOpcionais = false;
    bool m_telasCarregadas = false;
    int m_sincronizando = 0;
};

} // namespace ui
