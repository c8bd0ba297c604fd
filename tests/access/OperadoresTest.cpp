/*
 * Exercises account handling end to end: validating the data of a new account, creating accounts
 * with their starting rights, listing them, changing passwords and deleting. The validation test
 * needs no database; the others share a fixture that gives each test its own installation, a
 * connected data module and a login object. An operation's result tests false when it succeeded,
 * and otherwise carries the message and the field at fault. Outcomes are then checked from the
 * outside, by logging in, by reading rights, or by counting rows through a second connection that
 * sees only committed work.
 */
#include "AccessTestSupport.h"
#include "LowHashCost.h"
#include "access/Login.h"
#include "access/Operadores.h"
#include "access/Permissoes.h"
#include "access/UsuarioTabelaRights.h"
#include "data/TDm.h"

#include <gtest/gtest.h>

using namespace acesso;
using Flag = UsuarioTabelaRights::Flag;

namespace {

// Each refused row expects a single message and field, so a row that breaks a rule pins down which
// answer the operator gets. The length limits are tested on both sides: 8 characters pass and 9
// are refused, for name and password alike, counted after outer blanks are dropped.
TEST(OperadoresValidar, ChecksInOrder)
{
    struct Case
    {
        const char* nome;
        const char* senha;
        const char* confirmacao;
        Perfil perfil;
        QString mensagem;   // empty: accepted
        // Compared only for refused rows; in accepted rows the value is a filler.
        CampoConta campo;
    };
    const auto P = Perfil::Personalizado;
    const Case cases[] = {
        {"ana", "abc", "abd", P, kMsgConfirmacaoSenhaInvalida, CampoConta::Senha},
        {"nomecom9", "abc", "abd", P, kMsgConfirmacaoSenhaInvalida, CampoConta::Senha},  // confirmation first
        {"   ", "abc", "abc", P, kMsgNomeVazio, CampoConta::Nome},
        {"abcdefgh", "abc", "abc", P, {}, CampoConta::Nome},                              // 8 characters
        {" abcdefgh ", "abc", "abc", P, {}, CampoConta::Nome},                            // blanks do not count
        {"abcdefghi", "abc", "abc", P, kMsgNomeLongo, CampoConta::Nome},
        {"root", "abc", "abc", P, kMsgNomeReservado, CampoConta::Nome},
        {" ROOT", "abc", "abc", P, kMsgNomeReservado, CampoConta::Nome},
        {"ana", "  ", "  ", P, kMsgSenhaVazia, CampoConta::Senha},
        {"ana", "12345678", "12345678", P, {}, CampoConta::Senha},
        {"ana", " 12345678 ", " 12345678 ", P, {}, CampoConta::Senha},
        {"ana", "123456789", "123456789", P, kMsgSenhaLonga, CampoConta::Senha},
        {"ana", "abc", "abc", Perfil::Nenhum, kMsgEscolhaPerfil, CampoConta::Perfil},
        {"ana", "abc", "abc", Perfil::Cliente, {}, CampoConta::Nome},
    };
    for (const Case& c : cases) {
        // The last member is the creator's name, left empty because these checks do not depend on
        // it.
        const auto r = Operadores::validar({c.nome, c.senha, c.confirmacao, c.perfil, {}});
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(r) << c.nome << " / " << c.senha;
            continue;
        }
        // Must be an ASSERT: the lines below dereference the result, which holds nothing when the
        // data was accepted.
        ASSERT_TRUE(r) << c.nome << " / " << c.senha;
        EXPECT_EQ(r->mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r->campo, c.campo) << c.nome;
    }
}

// Member order matters. Members are destroyed in reverse, so the login and the account object go
// before the data module they were built on, and the data module goes before the sink whose
// address it was given.
struct OperadoresDb : ::testing::Test
{
    // The accounts are the subject, not the hash: their passwords are hashed cheaply.
    const testsupport::LowHashCost lowHashCost;
    accesstest::Installation inst;
    accesstest::RecordingSink sink;
    TDm dm{&sink};
    std::unique_ptr<Operadores> operadores;
    std::unique_ptr<Login> login;

    void SetUp() override
    {
        dm.connectMain(accesstest::paramsFor(inst.db.mainPath()));
        operadores = std::make_unique<Operadores>(dm.VADIravid);
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        login = std::make_unique<Login>(dm, ctx);
    }

    // What another attachment sees: only committed rows.
    int committed(const char* sql, const QString& user)
    {
        // A fresh attachment with its own transaction is opened for each count, so rows the code
        // under test wrote but did not commit are missing here and the expectation fails.
        db::Attachment other = db::Attachment::attach(accesstest::paramsFor(inst.db.mainPath()));
        db::Transaction otx(other);
        const auto n = db::scalar(otx, QString::fromLatin1(sql), {{"U", user}});
        otx.commit();
        return int(n.toInt());
    }
    int committedRights(const QString& user)
    {
        // The name is matched exactly, so callers pass it as stored: "ana", not "Ana ".
        return committed("SELECT COUNT(*) FROM USUARIO_TABELA WHERE NOME_USUARIO = :U", user);
    }
    int committedAccounts(const QString& user)
    {
        return committed("SELECT COUNT(*) FROM USUARIONEW WHERE NOME_USUARIO = :U", user);
    }
};

} // namespace

TEST_F(OperadoresDb, ClienteGetsEveryRightButUsersAndPermissions)
{
    // The name carries a trailing blank and a capital, and the password a leading blank, so this
    // one call covers the normalisation of both. The password keeps its case, which the two logins
    // below confirm.
    ASSERT_FALSE(operadores->criar({"Ana ", " Segredo1", " Segredo1", Perfil::Cliente, "root"}));
    // Stored trimmed and in lower case, with the password as a hash; the login takes it as typed.
    EXPECT_EQ(committedAccounts("ana"), 1);
    EXPECT_EQ(operadores->perfil("ana"), kPerfilCliente);
    const QString stored = db::scalar(dm.VADIravid, "SELECT SENHA_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = 'ana'")
                               .toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_FALSE(stored.contains("Segredo1"));
    EXPECT_TRUE(login->usuario_OK("ana", "Segredo1"));
    EXPECT_FALSE(login->usuario_OK("ana", "segredo1"));

    EXPECT_EQ(committedRights("ana"), 162);
    UsuarioTabelaRights rights(dm.VADIravid);
    for (const QString& code : {QStringLiteral("T236730"), QStringLiteral("U000017S"), QStringLiteral("U0000012"),
                                QStringLiteral("R000063S"), QStringLiteral("T2369013")})
        for (const QString& right : {kRightLer, kRightInserir, kRightEditar, kRightExcluir})
            EXPECT_TRUE(rights.holds("ana", code, right)) << code.toStdString() << " " << right.toStdString();
    // NoRow is stricter than a right that is switched off: the account must have no row at all for
    // these two forms.
    EXPECT_EQ(rights.flag("ana", kCodigoUsuarios, kRightLer), Flag::NoRow);
    EXPECT_EQ(rights.flag("ana", kCodigoPermissoes, kRightLer), Flag::NoRow);

    // "Personalizado" starts without rights.
    ASSERT_FALSE(operadores->criar({"beto", "x", "x", Perfil::Personalizado, {}}));
    EXPECT_EQ(operadores->perfil("beto"), kPerfilPersonalizado);
    EXPECT_EQ(committedRights("beto"), 0);

    // A taken name is refused and nothing changes.
    const auto again = operadores->criar({"ana", "y", "y", Perfil::Personalizado, {}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mensagem, kMsgUsuarioExistente);
    EXPECT_TRUE(login->usuario_OK("ana", "Segredo1"));
    EXPECT_EQ(committedRights("ana"), 162);
}

// Creating an account needs only the insert right on the users form: a
// "Cliente" account gets no right its creator does not hold himself.
TEST_F(OperadoresDb, ClienteReceivesOnlyTheRightsItsCreatorHolds)
{
    // A "Personalizado" account starts with no rights, so after the three calls below "chefe"
    // holds exactly three rows.
    ASSERT_FALSE(operadores->criar({"chefe", "x", "x", Perfil::Personalizado, "root"}));
    Permissoes permissoes(dm.VADIravid);
    permissoes.gravar("chefe", {}, kCodigoUsuarios, {false, true, false, false});   // may create accounts
    permissoes.gravar("chefe", {}, "R000001S", {true, false, false, false});         // reads one report
    permissoes.gravar("chefe", {}, "T236730", {true, true, false, false});           // reads and inserts pay rows

    ASSERT_FALSE(operadores->criar({"ana", "x", "x", Perfil::Cliente, "chefe"}));
    // Three rows held by the creator, less the one for the users form, leaves two.
    EXPECT_EQ(committedRights("ana"), 2);
    UsuarioTabelaRights rights(dm.VADIravid);
    EXPECT_TRUE(rights.holds("ana", "R000001S", kRightLer));
    // The row is copied with the creator's own flags: "chefe" only reads this report, so "ana" may
    // not edit it.
    EXPECT_FALSE(rights.holds("ana", "R000001S", kRightEditar));
    EXPECT_TRUE(rights.holds("ana", "T236730", kRightInserir));
    EXPECT_FALSE(rights.holds("ana", "T236730", kRightExcluir));
    EXPECT_FALSE(rights.holds("ana", "U000060S", kRightLer));   // backup: the creator has nothing there
    // The creator does hold this right, yet it is not passed on; the users form stays excluded
    // whoever creates the account.
    EXPECT_EQ(rights.flag("ana", kCodigoUsuarios, kRightInserir), Flag::NoRow);

    // Without a known creator the account starts with no right.
    ASSERT_FALSE(operadores->criar({"beto", "x", "x", Perfil::Cliente, {}}));
    EXPECT_EQ(committedRights("beto"), 0);
}

TEST_F(OperadoresDb, ListShowsClienteAndPersonalizadoAndTheLoggedOperator)
{
    accesstest::addOperator(inst.db.mainPath(), "chefe", "x", kPerfilAdministrador);
    // Inserted directly and without a profile, so this account belongs to neither listed profile
    // and appears only to itself.
    accesstest::run(inst.db.mainPath(), "INSERT INTO USUARIONEW (NOME_USUARIO, SENHA_USUARIO) VALUES ('velho', 'x')");
    ASSERT_FALSE(operadores->criar({"bia", "x", "x", Perfil::Personalizado, {}}));
    ASSERT_FALSE(operadores->criar({"ana", "x", "x", Perfil::Cliente, "root"}));
    // "bia" qualifies both by profile and as the logged operator but is listed once. She was
    // created before "ana", so the expected order is by name, not by creation.
    EXPECT_EQ(operadores->usuariosVisiveis("bia"), (QStringList{"ana", "bia"}));
    EXPECT_EQ(operadores->usuariosVisiveis("chefe"), (QStringList{"ana", "bia", "chefe"}));
    EXPECT_EQ(operadores->usuariosVisiveis("velho"), (QStringList{"ana", "bia", "velho"}));
    // The quotes are taken as part of a name. If they altered the query's condition, "chefe" and
    // "velho" would show up too.
    EXPECT_EQ(operadores->usuariosVisiveis("' OR ''='"), (QStringList{"ana", "bia"}));
    // A 17-character name, longer than an account may have, matches nobody and must not make the
    // query fail.
    EXPECT_EQ(operadores->usuariosVisiveis("nome_longo_demais"), (QStringList{"ana", "bia"}));
}

TEST_F(OperadoresDb, PasswordChangeChecksTheCurrentOneAndKeepsTheCaseTyped)
{
    ASSERT_FALSE(operadores->criar({"ana", "velha", "velha", Perfil::Personalizado, {}}));

    struct Case
    {
        const char* atual;
        const char* nova;
        const char* confirmacao;
        QString mensagem;
        CampoConta campo;
    };
    // The wrong current password differs only in case in the first row. In the third, the new
    // password and its confirmation differ only in case, which counts as a mismatch.
    const Case refused[] = {
        {"VELHA", "Nova", "Nova", kMsgSenhaAtualIncorreta, CampoConta::SenhaAtual},
        {"", "Nova", "Nova", kMsgSenhaAtualIncorreta, CampoConta::SenhaAtual},
        {"velha", "Nova", "nova", kMsgConfirmacaoSenhaInvalida, CampoConta::NovaSenha},
        {"velha", "123456789", "123456789", kMsgSenhaLonga, CampoConta::NovaSenha},
        {"velha", " ", " ", kMsgSenhaVazia, CampoConta::NovaSenha},
    };
    for (const Case& c : refused) {
        const auto r = operadores->mudarSenha("ana", c.atual, c.nova, c.confirmacao);
        ASSERT_TRUE(r) << c.atual << " " << c.nova;
        EXPECT_EQ(r->mensagem, c.mensagem);
        EXPECT_EQ(r->campo, c.campo);
    }
    // None of the five refusals may have touched the stored password.
    EXPECT_TRUE(login->usuario_OK("ana", "velha"));

    // Blanks around the name and the current password are ignored, and the new password has
    // exactly the 8 characters allowed.
    EXPECT_FALSE(operadores->mudarSenha(" ana ", " velha", "NoVa1234", "NoVa1234"));
    EXPECT_TRUE(login->usuario_OK("ana", "NoVa1234"));
    EXPECT_FALSE(login->usuario_OK("ana", "nova1234"));
    EXPECT_FALSE(login->usuario_OK("ana", "velha"));

    // An unknown account gets its own message, not the one for a wrong current password.
    const auto missing = operadores->mudarSenha("zeca", "x", "y", "y");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->mensagem, kMsgUsuarioNaoEncontrado);
}

TEST_F(OperadoresDb, DeletingAnAccountDeletesItsRightsSoANewOneOfTheSameNameStartsEmpty)
{
    ASSERT_FALSE(operadores->criar({"ana", "x", "x", Perfil::Cliente, "root"}));
    ASSERT_FALSE(operadores->criar({"beto", "x", "x", Perfil::Cliente, "root"}));
    EXPECT_EQ(committedRights("ana"), 162);

    EXPECT_TRUE(operadores->excluir("ana"));
    // The second call finds no account left to delete and reports that by returning false.
    EXPECT_FALSE(operadores->excluir("ana"));
    EXPECT_EQ(committedAccounts("ana"), 0);
    EXPECT_EQ(committedRights("ana"), 0);
    EXPECT_EQ(committedRights("beto"), 162);   // others keep theirs
    EXPECT_FALSE(login->usuario_OK("ana", "x"));

    // Recreated as "Personalizado" on purpose: that profile brings no rights, so a row found
    // afterwards could only come from the deleted account.
    ASSERT_FALSE(operadores->criar({"ana", "x", "x", Perfil::Personalizado, {}}));
    UsuarioTabelaRights rights(dm.VADIravid);
    EXPECT_EQ(rights.flag("ana", "T236730", kRightLer), Flag::NoRow);

    // Rows left under a free name by an older version are not inherited either,
    // and a "Cliente" account is created over them without a key violation.
    ASSERT_TRUE(operadores->excluir("ana"));
    // Written straight to the database while no account "ana" exists. T236730 is among the codes a
    // "Cliente" account receives, so creating one must cope with a row already there.
    accesstest::addRights(inst.db.mainPath(), "ana", "T2368101", true, true, true, true);
    accesstest::addRights(inst.db.mainPath(), "ana", "T236730", true, true, true, true);
    ASSERT_FALSE(operadores->criar({"ana", "x", "x", Perfil::Cliente, "root"}));
    // The usual total, so the leftover rows were replaced and not added to.
    EXPECT_EQ(committedRights("ana"), 162);
    EXPECT_EQ(rights.flag("ana", kCodigoUsuarios, kRightLer), Flag::NoRow);
}
