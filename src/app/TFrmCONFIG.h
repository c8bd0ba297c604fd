#pragma once
// The configuration form ("Configurações"): edits the one PARAMS_SYSTEM row
// through the main data module's tblCOnfig. Most controls are bound to a
// column; the formula lists, the payslip model, the entity type of the
// Ceará court, two switches and the consigned margin are plain controls
// written into the row on saving. Saving re-applies the state-bound menu
// entries of the main window; the page "Banco Principal/Reserva" switches
// the installation between principal and reserve.
//
// Saving and "&Transformar" change how the whole system computes and who may
// act, so both ask the alter right on the form's permission code.

#include "app/ConfigRules.h"
#include "data/FuncaoGeralSql.h"
#include "ui/ExceptionHook.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDm;

namespace data {
class MessageSink;
}

namespace ds {
class Dataset;
}

namespace ui {
class DataSource;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class IPermissionGate;
class IQuestion;
}

namespace app {

struct Session;

struct ConfigFormServices
{
    // The permission gate, asked for the alter right of save and "&Transformar": an
    // object or a function (the main window's checarpermissoes). Without either,
    // nobody may change the configuration.
    ui::IPermissionGate* gate = nullptr;
    std::function<bool(const QString& codigo, const QString& direito)> checarpermissoes;
    data::MessageSink* mensagens = nullptr;     // null: message boxes over the form
    ui::IQuestion* pergunta = nullptr;          // null: a Yes/No message box
    // Shows or hides the main window's state-bound entries for a state.
    std::function<void(const QString& uf)> aplicarMenus;
    // Points the SAGRES-PB database at a path and connects it; may throw (ignored).
    std::function<void(const QString& caminho)> conectarSagresPB;
    // Ends the program at once after the installation type changed; empty: ends the process.
    std::function<void()> encerrarPrograma;
    // Asks for a folder starting at the one given; empty answer: nothing chosen.
    // Empty: the folder dialog.
    std::function<QString(const QString& atual)> escolherPasta;
    // Takes the failures of the form's handlers; empty: the application's handler,
    // else the message and a rollback retaining of the main transaction.
    ui::ExceptionHandler tratarExcecao;
    // Installation root for the failed-statement file (empty: the program's).
    QString raizInstalacao;
    // Opens the maintenance tools over this form; empty: no "&Ferramentas" button.
    std::function<void(QWidget* sobre)> abrirFerramentas;
};

class TFrmCONFIG : public QDialog
{
    Q_OBJECT

public:
    TFrmCONFIG(TDm& dm, Session& sessao, ConfigFormServices servicos, QWidget* parent = nullptr);
    ~TFrmCONFIG() override;

    // ------------------------------------------------------------ actions
    // Each answers whether it went through.
    bool btnEditarClick();
    bool BtnSalvarClick();
    void BtnCancelarClick();
    void BtnSairClick();
    // "&Transformar": principal to reserve or back, then the program ends.
    bool bsSkinButton2Click();
    // "Associar": the Bradesco occupation code into the current post.
    bool Button10Click();
    // Shows the state pages for the UF chosen.
    void DBCBBUFChange();

    static bool veriCPF(const QString& dado) { return config::veriCPF(dado); }

    // ------------------------------------------------------------ parts
    QTabWidget* PCcalc = nullptr;
    QWidget* PnlFormulas = nullptr;
    QPushButton* BTNeditar = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNSair = nullptr;
    QPushButton* BtnTransformar = nullptr;
    QPushButton* BtnDirSim = nullptr;
    QPushButton* BtnAssociar = nullptr;
    ui::DBComboBox* DBCBBUF = nullptr;
    QComboBox* CBBMODMATR = nullptr;
    QComboBox* CBBModeloContracheque = nullptr;
    QCheckBox* CBFechaFolha = nullptr;
    QCheckBox* CBPermitDuplicEve = nullptr;
    QCheckBox* CBAssociarUsuarioEvento = nullptr;
    QCheckBox* CBCalcFolFechamento = nullptr;
    QLineEdit* EMargemConsig = nullptr;
    QLineEdit* ECaminhoIntegracao = nullptr;
    QLineEdit* ECaminhoSagresPB = nullptr;
    QRadioButton* RBPrefeitura = nullptr;
    QRadioButton* RBCamara = nullptr;
    QLabel* LStatusBanco = nullptr;
    QLineEdit* EBuscarCargo = nullptr;
    QLineEdit* DBECBOBradesco = nullptr;
    QLabel* LCboBradesco = nullptr;
    ui::DBGrid* GridCargos = nullptr;
    ui::DBLookupCombo* DBLCBUGestoraPi = nullptr;
    ui::DBLookupCombo* DBLCBOrgaoPa = nullptr;
    ui::DBEdit* DBECODMUNECONTAS = nullptr;
    ui::DBEdit* DBEQTDEATS = nullptr;

    // A formula list by its column (SALBASE ...), GER_MATRICULA included.
    QComboBox* listaFormula(const QString& coluna) const { return m_formulas.value(coluna); }
    // A bound control by the column it shows (the first one when several show it).
    QWidget* controle(const QString& coluna) const { return m_porColuna.value(coluna); }
    // The tab of a page by its caption; -1 when there is none.
    int pagina(const QString& legenda) const;
    bool paginaVisivel(const QString& legenda) const;

    ui::DataSource* DSCONFIG() const { return m_dsConfig; }

protected:
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Building (TFrmCONFIGPages.cpp).
    void montar();
    QWidget* montarFormulas();
    QWidget* montarConfiguracoes();
    QWidget* montarIntegracao();
    QWidget* montarSim();
    QWidget* montarSagresPi();
    QWidget* montarSagresPb();
    QWidget* montarEcontas();
    QWidget* montarCargosBradesco();
    QWidget* montarSagresPe();
    QWidget* montarSiai();
    QWidget* montarPrincipalReserva();
    QWidget* montarAssinaturas();
    ui::DBEdit* edit(const QString& coluna);
    QCheckBox* check(const QString& legenda, const QString& coluna);
    void registrar(const QString& coluna, QWidget* w);

    // Behaviour (TFrmCONFIG.cpp).
    void abrir();
    void abrirConfiguracao();
    void lerNaoVinculados();
    void gravarNaoVinculados();
    config::DadosGravacao coletar() const;
    bool salvar(bool perguntarDireito);
    void aplicarPaginas(const config::PaginasEstado& p);
    config::PaginasEstado paginasAtuais() const;
    void carregarOrgaosPa();
    void atualizarEstado();
    void atualizarLimiteAts();
    void mostrarStatusBanco();
    void buscarCargo(const QString& texto);
    void mostrarCboBradesco();
    void pesquisarCboBradesco();
    bool verificaAdminRoot();
    bool podeAlterar();
    void finalizar();
    QString ufEscolhida() const;
    QString texto(const QString& coluna) const;
    void aviso(const QString& texto);
    void mensagem(const QString& texto);
    bool run(const std::function<void()>& trabalho);
    void falha(std::exception_ptr e);
    data::MessageSink& sink();
    ui::IQuestion& pergunta();
    FuncaoGeral::SqlEnv env();

    TDm& m_dm;
    Session& m_sessao;
    ConfigFormServices m_servicos;
    std::unique_ptr<data::MessageSink> m_sinkProprio;
    std::unique_ptr<ui::IQuestion> m_perguntaPropria;
    ui::DataSource* m_dsConfig = nullptr;
    ui::DataSource* m_dsCargos = nullptr;
    ui::DataSource* m_dsUgestoras = nullptr;
    ui::DataSource* m_dsOrgaosPa = nullptr;
    ds::Dataset* m_cargos = nullptr;
    ds::Dataset* m_ugestoras = nullptr;
    ds::Dataset* m_orgaosPa = nullptr;
    QHash<QString, QComboBox*> m_formulas;
    QHash<QString, QWidget*> m_porColuna;
    // Plain controls that only change while the row is being edited.
    QList<QWidget*> m_soEmEdicao;
    QHash<QString, QWidget*> m_paginas;
    QList<QWidget*> m_maiusculas;
    bool m_fechado = false;
};

} // namespace app
