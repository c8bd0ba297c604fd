#pragma once

#include "app/QtMessageSink.h"
#include "app/PermissionGate.h"
#include "ui/NamedForms.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace calculation {
class ManutencaoFolha;
struct FolhaManutencao;
}

namespace app {

struct Command;
class TfFolha;
class FormRegistry;
class IRightsStore;
struct Session;

// What the main window reads of the configuration row and of the entity in use when it needs
// them (they may change while the program runs, through the configuration form).
class IConfigSource {
public:
    virtual ~IConfigSource() = default;
    virtual QString uf() = 0;                  // state code of the entity (PARAMS_SYSTEM.UF)
    virtual QString caminhoSim() = 0;          // for PB: the SAGRES-PB database (PARAMS_SYSTEM.CAMINHO_SIM)
    virtual int relOrgUoFonSet() = 0;          // 0: the older registers (PARAMS_SYSTEM.REL_ORG_UO_FON_SET)
    virtual QString padraoPagamentoCaixa() = 0; // "02": Caixa pays in CNAB 150 (ENTIDADE.PADRAOPCAIXA)
};

// The collaborators of the main window. Only the session is required; the rest may be missing
// while the subsystems that provide them are still to come.
struct TfFolhaServices {
    IRightsStore* direitos = nullptr;          // no store: a rights table without rows
    data::MessageSink* mensagens = nullptr;    // no sink: message boxes over the main window
    const FormRegistry* formularios = nullptr; // no registry: no form is available yet
    IConfigSource* configuracao = nullptr;     // no source: the session's state, older registers
    // Shows the login modally; true when an operator was checked. A false answer ends the program.
    std::function<bool(TfFolha&)> login;
    // Connects the SAGRES-PB database at that path; throws when it cannot.
    std::function<void(const QString&)> conectarSagresPB;
    // The application's exception handler for failures of a command; empty: the failure's own
    // text in a plain message (nothing for a failure whose message was already shown).
    std::function<void(std::exception_ptr)> tratarExcecao;
    // The installation root; empty: the folder above the executable's "bin".
    QString raizInstalacao;
    // Ends the process once the main window closed; empty: quits the application's event loop.
    std::function<void()> encerrar;
    // The main window's title as the database gives it now (the entity in use may have been
    // renamed or registered by the form that just closed); empty answer: the title stays.
    std::function<QString()> legenda;
    // After a login, when the configuration holds no state (a new installation): asks the operator
    // for it; empty: nothing is asked.
    std::function<void(TfFolha&)> pedirUf;
};

inline const QString kMsgRecursoIndisponivel = ui::kMsgFormularioIndisponivel;
inline const QString kMsgSagresNaoInformada = QStringLiteral("Base do Sagres não foi informada, em configurações");
inline const QString kMsgSagresNaoExiste =
    QStringLiteral("Base do Sagres não existe ou é inválida, corrija em configurações.");
inline const QString kMsgSagresErroConexao =
    QStringLiteral("Erro ao tentar conectar com a Base do Sagres, verifique se o arquivo é válido.");
inline const QString kMsgSemFotoDigital =
    QStringLiteral("Não foi possível encontrar o gerenciador de Digital/Foto.\rInstale-o e tente abrir novamente!");
inline const QString kNomeformPrincipal = QStringLiteral("FormPrincipal");
inline const QString kNomeformLogin = QStringLiteral("FormLogin");
inline const QString kNomeformManutencao = QStringLiteral("FManuProve");

// The main window: menu bar, button bar, status bar and the background area that holds the one
// non-modal child (the payroll maintenance form). Every command runs behind the permission gate
// and opens its form modally through the form registry.
class TfFolha : public QMainWindow {
    Q_OBJECT

public:
    TfFolha(Session& sessao, TfFolhaServices servicos, QWidget* parent = nullptr);
    ~TfFolha() override;

    // The permission gate, asked by every command and by the forms (New, Edit, Delete).
    bool checarpermissoes(const QString& codigotab, const QString& tipoacao);
    bool ChecarPermissoesScript(const QString& codigotab, const QString& tipoacao);

    // Runs a command of the menu, as its menu entry does.
    void executarComando(const Command& comando);
    // Runs the command at that path; false when there is none.
    bool executarComando(const QStringList& caminho);

    // Shows or hides the state-bound entries for a state (login, activation, configuration save).
    void aplicarMenusEstado(const QString& uf);

    // Activation handler: the login at the first activation, the state-bound entries always.
    void FormActivate();
    // The button "Logoff": the login again.
    void Logoff();
    // The system asked the program to end (SIGTERM): every edit open in a form is cancelled
    // without a question, then the program leaves as on "Sair"; nothing is written.
    void encerrarPorSinal();

    // Brings to the front the open window of that object name; false when there is none.
    bool FormAberto(const QString& NomeForm);

    // Adds the payroll maintenance form as the main window's non-modal child (one at a time).
    bool abrirManutencao(QWidget* formulario);
    bool manutencaoAberta() const;
    // Creates the maintenance form by its class name through the form registry, on the payroll
    // handed over, and adds it as the non-modal child; false when it is not available or was
    // not opened (the operator was told why).
    bool abrirManutencao(const calculation::FolhaManutencao& folha);
    // The maintenance form while it is open, else null.
    calculation::ManutencaoFolha* manutencao() const;

    // The menu entry (command or submenu) at a path of design captions, or null.
    QAction* acao(const QStringList& caminho) const;
    QToolBar* barraBotoes() const { return bsSkinButtonsBar1_; }
    QLabel* painelStatus(int indice) const;
    void definirPainelStatus(int indice, const QString& texto);
    QMdiArea* pnPrincipal() const { return pnPrincipal_; }
    QTimer* Timer1() const { return timer1_; }
    Session& sessao() { return sessao_; }
    const QString& raizInstalacao() const { return raiz_; }

    static constexpr std::array<int, 4> kLargurasPaineis{120, 200, 300, 400};

protected:
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montarMenus();
    void montarBotoes();
    void montarStatus();
    QMenu* submenu(const QStringList& caminho);
    bool concedido(const Command& comando);
    int escolherVariante(const Command& comando);
    void abrir(const Command& comando, const QString& classe);
    void restaurarNomeform();
    QString ufConfigurada();
    bool conectarSagresPB();
    void iniciarAutoAtualiza() const;
    void iniciarFotoDigital();
    void encerrarPrograma();
    void mensagem(const QString& texto);
    void aviso(const QString& texto);
    void falhou(std::exception_ptr erro);

    Session& sessao_;
    TfFolhaServices servicos_;
    std::unique_ptr<QtMessageSink> sinkPadrao_;
    data::MessageSink* mensagens_;
    PermissionGate gate_;
    QString raiz_;
    QHash<QString, QAction*> acoes_;
    QHash<QString, QMenu*> submenus_;
    QToolBar* bsSkinButtonsBar1_ = nullptr;
    std::array<QLabel*, 4> paineis_{};
    QMdiArea* pnPrincipal_ = nullptr;
    QTimer* timer1_ = nullptr;
    QPointer<QMdiSubWindow> fManuProve_;
    bool ativando_ = false;
    bool encerrando_ = false;
};

} // namespace app
