#pragma once
// Operator accounts (USUARIONEW): creation with a profile, password change and
// deletion. Passwords are kept only as Argon2id hashes of what was typed
// (without surrounding blanks, case kept, as the login checks them). An
// account's rights rows (USUARIO_TABELA) come and go with it: creating an
// account never inherits rows left under its name, and deleting it deletes
// them, so a later account of the same name starts with no rights.
//
// Each change is written in one go and committed retaining; a database
// failure rolls it back (retaining) and is thrown to the caller. Refusals of
// what was typed come back as a message and the field it concerns.

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Transaction;
}

namespace acesso {

// Profiles of USUARIONEW.PERFIL_USUARIO.
inline const QString kPerfilCliente = QStringLiteral("CLIENTE");
inline const QString kPerfilPersonalizado = QStringLiteral("PERSONAL");
inline const QString kPerfilAdministrador = QStringLiteral("ADMIN");

// Longest password accepted, in characters.
inline constexpr int kSenhaMaxima = 8;

inline const QString kMsgConfirmacaoSenhaInvalida = QStringLiteral("Confirmação de Senha Inválida");
inline const QString kMsgNomeVazio = QStringLiteral("Informe o nome do usuário");
inline const QString kMsgNomeLongo = QStringLiteral("Nome do usuário não pode ter mais de 8 caracteres");
inline const QString kMsgNomeReservado = QStringLiteral("Nome de usuário reservado. Use outro.");
inline const QString kMsgSenhaVazia = QStringLiteral("Informe a senha do usuário");
inline const QString kMsgSenhaLonga = QStringLiteral("Senha do usuário não pode ter mais de 8 caracteres");
inline const QString kMsgEscolhaPerfil = QStringLiteral("Escolha um perfil para o usuário");
inline const QString kMsgUsuarioExistente = QStringLiteral("Já existe um usuário com este nome");
inline const QString kMsgUsuarioNaoEncontrado = QStringLiteral("Não foi possível encontrar o usuário");
inline const QString kMsgSenhaAtualIncorreta = QStringLiteral("Senha atual incorreta");
inline const QString kMsgSenhaAlterada = QStringLiteral("Senha alterada com sucesso");

enum class Perfil { Nenhum, Cliente, Personalizado };

// What the users form gathered for a new account.
struct NovaConta
{
    QString nome;
    QString senha;
    QString confirmacao;
    Perfil perfil = Perfil::Nenhum;
};

// The field a refusal concerns, for the focus.
enum class CampoConta { Nome, Senha, Perfil, SenhaAtual, NovaSenha };

struct Recusa
{
    QString mensagem;
    CampoConta campo;
};

class Operadores
{
public:
    // Works on `tx` (the main transaction), which must outlive this object.
    explicit Operadores(db::Transaction& tx) : m_tx(tx) {}

    // The name as stored: without surrounding blanks, in lower case (the
    // login takes names so).
    static QString nomeNormalizado(const QString& nome) { return nome.trimmed().toLower(); }

    // The checks of a new account, in order, without touching the database.
    static std::optional<Recusa> validar(const NovaConta& conta);

    // Creates the account (and, for "Cliente", every right on each code of
    // that profile) and commits retaining. Returns the refusal when the input
    // is refused or the name is taken; nothing is written then.
    std::optional<Recusa> criar(const NovaConta& conta);

    // The names the users list shows: accounts of the profiles "Cliente" and
    // "Personalizado", and the logged operator's own account whatever its
    // profile, ordered by name. The reserved operator, who has no account,
    // sees himself first, so that he can change his password.
    QStringList usuariosVisiveis(const QString& operadorLogado);

    // Where the reserved operator's password lives (the installation root);
    // empty: the running installation's.
    void setInstallationRoot(const QString& root) { m_installationRoot = root; }

    bool existe(const QString& nome);
    QString perfil(const QString& nome);

    // The password change: the current password must match the stored hash,
    // the new one its confirmation and the length limit. Stores the hash of
    // the new password and commits retaining. nullopt: changed. For the
    // reserved operator the password of the installation's settings file
    // changes instead (no column limits its length).
    std::optional<Recusa> mudarSenha(const QString& nome, const QString& senhaAtual, const QString& novaSenha,
                                     const QString& confirmacao);

    // Deletes the account and its rights rows in one change and commits
    // retaining; false when there is no such account (nothing is deleted).
    bool excluir(const QString& nome);

private:
    db::Transaction& m_tx;
    QString m_installationRoot;
};

} // namespace acesso
