#include "access/Operadores.h"
#include "access/AccessSettings.h"

#include "access/Login.h"
#include "access/PasswordHash.h"
#include "access/Permissoes.h"
#include "access/UsuarioTabelaRights.h"
#include "platform/db/Db.h"
#include "platform/system/Installation.h"

namespace acesso {

namespace {
namespace operadores_impl {

// Commits the change retaining, or rolls it back (retaining) and rethrows.
template <typename Work>
auto mudancaOperador(db::Transaction& tx, Work&& work)
{
    try {
        auto r = work();
        tx.commitRetaining();
        return r;
    } catch (...) {
        if (tx.isActive())
            tx.rollbackRetaining();
        throw;
    }
}

QString perfilGravado(Perfil p)
{
    return p == Perfil::Cliente ? kPerfilCliente : kPerfilPersonalizado;
}

} // namespace operadores_impl
} // namespace

std::optional<Recusa> Operadores::validar(const NovaConta& conta)
{
    if (conta.senha != conta.confirmacao)
        return Recusa{kMsgConfirmacaoSenhaInvalida, CampoConta::Senha};
    const QString nome = nomeNormalizado(conta.nome);
    if (nome.isEmpty())
        return Recusa{kMsgNomeVazio, CampoConta::Nome};
    if (nome.size() > kOperatorNameWidth)
        return Recusa{kMsgNomeLongo, CampoConta::Nome};
    if (nome == kReservedOperator)
        return Recusa{kMsgNomeReservado, CampoConta::Nome};
    const QString senha = conta.senha.trimmed();
    if (senha.isEmpty())
        return Recusa{kMsgSenhaVazia, CampoConta::Senha};
    if (senha.size() > kSenhaMaxima)
        return Recusa{kMsgSenhaLonga, CampoConta::Senha};
    if (conta.perfil == Perfil::Nenhum)
        return Recusa{kMsgEscolhaPerfil, CampoConta::Perfil};
    return std::nullopt;
}

std::optional<Recusa> Operadores::criar(const NovaConta& conta)
{
    if (auto recusa = validar(conta))
        return recusa;
    const QString nome = nomeNormalizado(conta.nome);
    if (existe(nome))
        return Recusa{kMsgUsuarioExistente, CampoConta::Nome};
    // Hashed before the change starts: it takes a noticeable moment.
    const QString hash = PasswordHash::hash(conta.senha.trimmed());
    return operadores_impl::mudancaOperador(m_tx, [&]() -> std::optional<Recusa> {
        m_tx.execute(QStringLiteral("INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO, PERFIL_USUARIO) "
                                    "VALUES (:NOME, :SENHA, :PERFIL)"),
                     {{QStringLiteral("NOME"), nome},
                      {QStringLiteral("SENHA"), hash},
                      {QStringLiteral("PERFIL"), operadores_impl::perfilGravado(conta.perfil)}});
        // The name was free, so rows under it belong to no account: a new
        // account never inherits them.
        Permissoes permissoes(m_tx);
        permissoes.excluirTodas(nome);
        if (conta.perfil == Perfil::Cliente)
            permissoes.concederPerfilCliente(nome);
        return std::nullopt;
    });
}

QStringList Operadores::usuariosVisiveis(const QString& operadorLogado)
{
    QStringList nomes;
    db::Query q(m_tx, QStringLiteral("SELECT NOME_USUARIO FROM USUARIONEW "
                                     "WHERE PERFIL_USUARIO = :CLIENTE OR PERFIL_USUARIO = :PERSONAL "
                                     "OR NOME_USUARIO = :LOGADO ORDER BY NOME_USUARIO"));
    q.bind(QStringLiteral("CLIENTE"), kPerfilCliente);
    q.bind(QStringLiteral("PERSONAL"), kPerfilPersonalizado);
    // A name that cannot be stored matches no row.
    q.bind(QStringLiteral("LOGADO"), operadorLogado.size() > kOperatorNameWidth ? QString() : operadorLogado);
    q.execute();
    while (q.next())
        nomes << q.value(0).toString().trimmed();
    if (operadorLogado == kReservedOperator && !nomes.contains(kReservedOperator))
        nomes.prepend(kReservedOperator);
    return nomes;
}

bool Operadores::existe(const QString& nome)
{
    // The reserved operator has no account yet always exists.
    if (nome == kReservedOperator)
        return true;
    if (nome.isEmpty() || nome.size() > kOperatorNameWidth)
        return false;
    return !db::scalar(m_tx, QStringLiteral("SELECT 1 FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                       {{QStringLiteral("NOME"), nome}})
                .isNull();
}

QString Operadores::perfil(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > kOperatorNameWidth)
        return {};
    return db::scalar(m_tx, QStringLiteral("SELECT PERFIL_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                      {{QStringLiteral("NOME"), nome}})
        .toString()
        .trimmed();
}

std::optional<Recusa> Operadores::mudarSenha(const QString& nomeDigitado, const QString& senhaAtual,
                                             const QString& novaSenha, const QString& confirmacao)
{
    const QString nome = nomeDigitado.trimmed();
    if (nome == kReservedOperator) {
        const QString raiz = m_installationRoot.isEmpty() ? sys::installationRoot() : m_installationRoot;
        const std::optional<QString> recusa =
            AccessSettings::changeRootPassword(raiz, senhaAtual.trimmed(), novaSenha, confirmacao);
        if (!recusa)
            return std::nullopt;
        return Recusa{*recusa, *recusa == kMsgSenhaRootAtualIncorreta ? CampoConta::SenhaAtual : CampoConta::NovaSenha};
    }
    if (nome.isEmpty() || nome.size() > kOperatorNameWidth)
        return Recusa{kMsgUsuarioNaoEncontrado, CampoConta::SenhaAtual};
    const db::Value guardada =
        db::scalar(m_tx, QStringLiteral("SELECT SENHA_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                   {{QStringLiteral("NOME"), nome}});
    if (guardada.isNull())
        return Recusa{kMsgUsuarioNaoEncontrado, CampoConta::SenhaAtual};
    // Checked as the login checks it: without surrounding blanks.
    if (!PasswordHash::verify(guardada.toString(), senhaAtual.trimmed()))
        return Recusa{kMsgSenhaAtualIncorreta, CampoConta::SenhaAtual};
    if (novaSenha != confirmacao)
        return Recusa{kMsgConfirmacaoSenhaInvalida, CampoConta::NovaSenha};
    const QString nova = novaSenha.trimmed();
    if (nova.isEmpty())
        return Recusa{kMsgSenhaVazia, CampoConta::NovaSenha};
    if (nova.size() > kSenhaMaxima)
        return Recusa{kMsgSenhaLonga, CampoConta::NovaSenha};
    const QString hash = PasswordHash::hash(nova);
    return operadores_impl::mudancaOperador(m_tx, [&]() -> std::optional<Recusa> {
        const std::int64_t n =
            m_tx.execute(QStringLiteral("UPDATE USUARIONEW SET SENHA_USUARIO = :SENHA WHERE NOME_USUARIO = :NOME"),
                         {{QStringLiteral("SENHA"), hash}, {QStringLiteral("NOME"), nome}});
        if (n != 1)
            return Recusa{kMsgUsuarioNaoEncontrado, CampoConta::SenhaAtual};
        return std::nullopt;
    });
}

bool Operadores::excluir(const QString& nomeDigitado)
{
    const QString nome = nomeDigitado.trimmed();
    if (nome.isEmpty() || nome.size() > kOperatorNameWidth)
        return false;
    return operadores_impl::mudancaOperador(m_tx, [&] {
        const std::int64_t n = m_tx.execute(QStringLiteral("DELETE FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                                            {{QStringLiteral("NOME"), nome}});
        if (n == 0)
            return false;
        // The rights go with the account: a later account of this name must not find them.
        Permissoes(m_tx).excluirTodas(nome);
        return true;
    });
}

} // namespace acesso
