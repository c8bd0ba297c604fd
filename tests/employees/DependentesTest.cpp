// Dependants: the alimony check in its order, the inclusion date by state, and
// the removal of namesake dependants.

#include "DependentesDb.h"

#include "employees/Dependentes.h"

#include <QRegularExpression>

namespace {

using namespace employees;

class DependentesTest : public deptest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        deptest::evento(tx, 10, "+", "M");   // money credit
        deptest::evento(tx, 11, "+", "P");   // percentage credit
        deptest::evento(tx, 20, "-", "M");   // discount
        deptest::evento(tx, 21, "-", "M");   // another discount
        deptest::pessoa(tx, 7, "MARIA");
    }
};

TEST_F(DependentesTest, AlimonyCheckRefusesInItsOrder)
{
    struct Caso
    {
        db::Value provento, desconto;
        std::optional<QString> esperado;
    } casos[] = {
        {db::Value(), db::Value(), std::nullopt},                 // no credit: passes at once
        {db::Value(), db::Value(11), std::nullopt},
        {db::Value(11), db::Value(20), kMsgPensaoCredito},       // percentage credit
        {db::Value(20), db::Value(21), kMsgPensaoCredito},       // a discount as the credit
        {db::Value(99), db::Value(20), kMsgPensaoCredito},       // no such event
        {db::Value(10), db::Value(), kMsgPensaoDesconto},        // missing discount
        {db::Value(10), db::Value(11), kMsgPensaoDesconto},      // a credit as the discount
        {db::Value(10), db::Value(20), std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(verificaPensionista(tx, 7, std::nullopt, c.provento, c.desconto), c.esperado)
            << c.provento.toString().toStdString() << "/" << c.desconto.toString().toStdString();
    EXPECT_TRUE(kMsgPensaoCredito.contains(QStringLiteral("\"Crédito\" no formado \"Moeda\"")));
}

TEST_F(DependentesTest, SameDiscountRefusedForASecondBeneficiaryNotForTheSameOne)
{
    const auto primeiro = deptest::dependente(tx, 7, "ANA", QDate(1990, 1, 1));
    tx.execute("update DEPENDENTES set TIPO_DEP = '12', CD_PROVENTO = 10, CD_DESCONTO = 20 where CODIGO = :C",
               {{"C", primeiro}});
    // The first one saved again keeps its discount.
    EXPECT_EQ(verificaPensionista(tx, 7, primeiro, 10, 20), std::nullopt);
    // A new one (no key yet) or another one with the same discount is refused.
    EXPECT_EQ(verificaPensionista(tx, 7, std::nullopt, 10, 20), kMsgPensaoDescontoRepetido);
    const auto segundo = deptest::dependente(tx, 7, "BIA", QDate(1991, 1, 1));
    EXPECT_EQ(verificaPensionista(tx, 7, segundo, 10, 20), kMsgPensaoDescontoRepetido);
    // Another discount, or another person, passes.
    EXPECT_EQ(verificaPensionista(tx, 7, segundo, 10, 21), std::nullopt);
    deptest::pessoa(tx, 8, "JOAO");
    EXPECT_EQ(verificaPensionista(tx, 8, std::nullopt, 10, 20), std::nullopt);
}

TEST(DependentesRegras, InclusionDateOnlyForPiAndPeAndAlimonyKind)
{
    EXPECT_TRUE(InclusaoObrigatoria("PI"));
    EXPECT_TRUE(InclusaoObrigatoria("pe "));
    EXPECT_FALSE(InclusaoObrigatoria("CE"));
    EXPECT_FALSE(InclusaoObrigatoria(""));
    EXPECT_TRUE(EhPensaoAlimenticia("12 - Ex-cônjuge que receba pensão de alimentos"));
    EXPECT_TRUE(EhPensaoAlimenticia("12"));
    EXPECT_FALSE(EhPensaoAlimenticia("03"));
    EXPECT_EQ(ItensTipoDependente().filter(QRegularExpression("^12")).size(), 1);
}

TEST_F(DependentesTest, CorrectionKeepsOneOfEachGroupOfNamesakes)
{
    deptest::pessoa(tx, 8, "JOAO");
    deptest::dependente(tx, 7, "ANA", QDate(2015, 1, 1));
    deptest::dependente(tx, 7, "ANA ", QDate(2015, 1, 1));   // differs by a trailing blank
    deptest::dependente(tx, 7, "ANA", QDate(2015, 1, 1));
    deptest::dependente(tx, 7, "BRUNO", QDate(2016, 1, 1));
    deptest::dependente(tx, 8, "ANA", QDate(2015, 1, 1));     // another person's namesake stays
    const auto falhas = CorrigirDependentes(tx);
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(scalar("select count(*) from DEPENDENTES where COD_FUNCIO = 7 and trim(NOME) = 'ANA'").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from DEPENDENTES where COD_FUNCIO = 7").toInt(), 2);
    EXPECT_EQ(scalar("select count(*) from DEPENDENTES where COD_FUNCIO = 8").toInt(), 1);
}

TEST_F(DependentesTest, CorrectionReportsARowItCannotDelete)
{
    const auto a = deptest::dependente(tx, 7, "ANA", QDate(2015, 1, 1));
    deptest::dependente(tx, 7, "ANA ", QDate(2015, 1, 1));
    // A row that refuses its delete stays and is reported; its namesake goes.
    tx.execute(QStringLiteral("create exception E_TESTE_DEP 'bloqueado'"));
    tx.commitRetaining();
    tx.execute(QStringLiteral("create trigger TRG_TESTE_DEP for DEPENDENTES before delete as begin "
                              "if (old.CODIGO = %1) then exception E_TESTE_DEP; end").arg(a));
    tx.commitRetaining();
    const auto falhas = CorrigirDependentes(tx);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].codigo, a);
    EXPECT_EQ(falhas[0].nome, "ANA");
    EXPECT_EQ(scalar("select count(*) from DEPENDENTES where COD_FUNCIO = 7").toInt(), 1);
    EXPECT_EQ(scalar("select CODIGO from DEPENDENTES where COD_FUNCIO = 7").toInt(), a);
}

} // namespace
