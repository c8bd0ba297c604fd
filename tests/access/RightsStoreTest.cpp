#include "AccessTestSupport.h"
#include "access/UsuarioTabelaRights.h"

#include <gtest/gtest.h>

using namespace acesso;
using Flag = UsuarioTabelaRights::Flag;

TEST(UsuarioTabelaRights, ReadsTheEncipheredRowsOfTheOperatorAsked)
{
    testsupport::TestDatabase db;
    accesstest::addRights(db.mainPath(), "maria", "T236730", true, true, false, false);
    accesstest::addRights(db.mainPath(), "joao", "T2369013", true, true, true, true);
    // A flag holding another right's word grants nothing.
    accesstest::run(db.mainPath(),
                    "INSERT INTO USUARIO_TABELA (NOME_USUARIO, NOME_TABELA, LER_TABELA, INSERIR_TABELA, "
                    "ALTERAR_TABELA, EXCLUIR_TABELA) VALUES ('maria', :C, :L, :L, :L, :L)",
                    {{"C", DmCipher::EncryptSTR("U000022S", DmCipher::Keys::FormCode)},
                     {"L", DmCipher::EncryptSTR(DmCipher::Words::Insert.granted, DmCipher::Keys::ReadRight)}});
    accesstest::addOperator(db.mainPath(), "maria", "x", "ADMIN");

    db::Attachment att = db::Attachment::attach(accesstest::paramsFor(db.mainPath()));
    db::Transaction tx(att);
    UsuarioTabelaRights rights(tx);

    struct Case
    {
        const char* user;
        const char* code;
        const QString& right;
        Flag expected;
    };
    const Case cases[] = {
        {"maria", "T236730", kRightLer, Flag::Granted},
        {"maria", "T236730", kRightInserir, Flag::Granted},
        {"maria", "T236730", kRightEditar, Flag::Refused},
        {"maria", "T236730", kRightExcluir, Flag::Refused},
        {"maria", "T2369013", kRightLer, Flag::NoRow},     // joao's row is not maria's
        {"joao", "T236730", kRightLer, Flag::NoRow},
        {"joao", "T2369013", kRightExcluir, Flag::Granted},
        {"MARIA", "T236730", kRightLer, Flag::NoRow},      // names are compared exactly
        {"maria", "t236730", kRightLer, Flag::NoRow},
        {"maria", "U000022S", kRightLer, Flag::Unreadable},
        {"maria", "T236730", QStringLiteral("ALTERAR"), Flag::Unreadable},
        {"' OR ''='", "T236730", kRightLer, Flag::NoRow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rights.flag(c.user, c.code, c.right), c.expected) << c.user << " " << c.code << " " << c.right.toStdString();

    EXPECT_TRUE(rights.holds("maria", "T236730", kRightInserir));
    EXPECT_FALSE(rights.holds("maria", "T236730", kRightEditar));
    EXPECT_EQ(rights.profile("maria"), "ADMIN");
    EXPECT_EQ(rights.profile("joao"), "");
}

TEST(UsuarioTabelaRights, ADatabaseErrorIsRaisedNotTurnedIntoARefusal)
{
    testsupport::TestDatabase db;
    accesstest::run(db.mainPath(), "DROP TABLE USUARIO_TABELA");
    db::Attachment att = db::Attachment::attach(accesstest::paramsFor(db.mainPath()));
    db::Transaction tx(att);
    UsuarioTabelaRights rights(tx);
    EXPECT_THROW(rights.flag("maria", "T236730", kRightLer), db::Error);
}
