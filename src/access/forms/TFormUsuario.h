#pragma once
// "Cadastro de Usuários": the operators' accounts. New accounts are created
// here with a profile ("Cliente" gets every right except on the users and
// permission forms; "Personalizado" none); accounts are deleted with their
// rights; the password change and the permission form are opened from here
// for the operator selected in the list. The work is done by
// acesso::Operadores; the form gathers, asks the permission gate and shows.

#include "ui/ExceptionHook.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDm;

namespace acesso {

class Operadores;

inline const QString kMsgSelecioneUsuario = QStringLiteral("Selecione um usuário na lista");
inline const QString kMsgDesejaExcluir = QStringLiteral("Deseja excluir o registro?");

// The Yes/No question of the access forms: a warning box whose default is No.
class PerguntaAviso final : public ui::IQuestion
{
public:
    explicit PerguntaAviso(QWidget* parent) : m_parent(parent) {}
    bool askYesNo(const QString& title, const QString& text) override;

private:
    QWidget* m_parent;
};

// A permission gate given as a function (the main window's checarpermissoes).
class GateFuncao final : public ui::IPermissionGate
{
public:
    using Funcao = std::function<bool(const QString& codigo, const QString& direito)>;
    explicit GateFuncao(Funcao f) : m_f(std::move(f)) {}
    bool checarpermissoes(const QString& codigo, const QString& direito) override { return m_f(codigo, direito); }

private:
    Funcao m_f;
};

struct UsuariosFormContext
{
    // The permission gate: an object or a function; one of them is required.
    ui::IPermissionGate* gate = nullptr;
    GateFuncao::Funcao checarpermissoes;
    QString operador;                         // the operator logged in (NOME_U)
    QString* nomeform = nullptr;              // the form in front, when given
    QString* codigoform = nullptr;            // the permission code in use, when given
    data::MessageSink* messages = nullptr;    // null: message boxes
    ui::IQuestion* question = nullptr;        // null: a Yes/No warning box
    // Takes the failures of the handlers; empty: the application's handler,
    // else the message and a rollback retaining of the main transaction.
    ui::ExceptionHandler errorHandler;
    // Shows the password change and the permission form; empty: exec().
    std::function<void(QDialog&)> showModal;
};

class TFormUsuario : public QDialog
{
    Q_OBJECT

public:
    TFormUsuario(TDm& dm, UsuariosFormContext context, QWidget* parent = nullptr);
    ~TFormUsuario() override;

    QGroupBox* GBDados = nullptr;          // "Dados do Usuário"
    QLineEdit* ENome = nullptr;
    QLineEdit* ESenha = nullptr;
    QLineEdit* ECSenha = nullptr;
    QGroupBox* GBPerfil = nullptr;         // "Perfil"
    QRadioButton* RBCliente = nullptr;
    QRadioButton* RBPersonalizado = nullptr;
    QGroupBox* GBUsuarios = nullptr;       // "Usuários"
    QListWidget* LBUsuarios = nullptr;
    QPushButton* BtnAcesso = nullptr;      // "&Permissões"
    QPushButton* BTNnovo = nullptr;
    QPushButton* BTNSalvar = nullptr;
    QPushButton* BTNeditar = nullptr;      // "&Mudar Senha"
    QPushButton* BTNCancelar = nullptr;
    QPushButton* BTNExcluir = nullptr;
    QPushButton* BTNSair = nullptr;

    bool criando() const { return m_criando; }
    // The name of the selected line; empty when none is selected.
    QString usuarioSelecionado() const;

    void BTNnovoClick();
    // True when the account was created.
    bool BTNSalvarClick();
    void BTNCancelarClick();
    void BTNeditarClick();
    void BTNExcluirClick();
    void BtnAcessoClick();

    // Loads the users list again.
    void carregarLista();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int result) override;

private:
    void buildUi();
    void aplicarEstado(bool criando);
    void limparCampos();
    bool pedir(const QString& codigo, const QString& direito);
    bool run(const std::function<void()>& work);
    void mostrar(const QString& texto);
    QString selecionadoOuAviso();
    void exibirModal(QDialog& dialog);

    TDm& m_dm;
    UsuariosFormContext m_context;
    std::unique_ptr<Operadores> m_operadores;
    std::unique_ptr<data::MessageSink> m_ownSink;
    std::unique_ptr<ui::IQuestion> m_ownQuestion;
    std::unique_ptr<ui::IPermissionGate> m_ownGate;
    bool m_criando = false;
};

} // namespace acesso
