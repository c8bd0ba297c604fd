// Family-allowance re-registration: the month in course, the candidates and
// the dates "&Executar" writes, all or nothing.

#include "DependentesDb.h"

#include "employees/RecadastramentoSF.h"

namespace {

using namespace employees;

// The month rules are checked first as plain calculations, then the candidate list and the writing
// of the dates run against a test database. The fixture seeds one family so that each child has
// one reason to be listed or left out. A run goes from a competence such as "202406" to the month
// in course, from its last day to the candidates, and from two lists of dependant codes to new
// dates. This May and November pair is shared by the tests.
const MesesRecadastramento kMaioNovembro{QStringLiteral("05"), QStringLiteral("11")};

TEST(RecadastramentoMes, FirstMonthFromAprilToSeptember)
{
    // Each window opens one month before its chosen month, so April to September belong to May and
    // the other six competences to November. The width of 2 with a '0' fill turns m = 4 into
    // "202404".
    for (int m = 1; m <= 12; ++m) {
        const QString comp = QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(PrimeiroMesEscolhido(kMaioNovembro, comp), m >= 4 && m <= 9) << comp.toStdString();
    }
    // June lies in the May window, hence 31 May; October lies in November's, hence 30 November.
    // The next due date is the first day of the other month, which for 202412 falls in the
    // following year.
    EXPECT_EQ(UltimoDiaMesEscolhido(kMaioNovembro, "202406"), QDate(2024, 5, 31));
    EXPECT_EQ(UltimoDiaMesEscolhido(kMaioNovembro, "202410"), QDate(2024, 11, 30));
    EXPECT_EQ(ProximoVencimento(kMaioNovembro, "202406"), QDate(2024, 11, 1));
    EXPECT_EQ(ProximoVencimento(kMaioNovembro, "202412"), QDate(2025, 5, 1));
    // A first month in January: P falls in December of the year before.
    const MesesRecadastramento janJul{QStringLiteral("01"), QStringLiteral("07")};
    EXPECT_TRUE(PrimeiroMesEscolhido(janJul, "202401"));
    EXPECT_TRUE(PrimeiroMesEscolhido(janJul, "202405"));
    // The January window runs from December to May, so 202406 is the first competence that belongs
    // to July.
    EXPECT_FALSE(PrimeiroMesEscolhido(janJul, "202406"));
    EXPECT_EQ(ItemMes("05"), QStringLiteral("05-Maio"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_FALSE((MesesRecadastramento{"05", ""}.validos()));
}

class RecadastramentoTest : public deptest::DbTest
{
protected:
    std::int64_t menino = 0, turns15 = 0, futuro = 0, vencido = 0, semSF = 0, inativo = 0;

    void SetUp() override
    {
        DbTest::SetUp();
        deptest::pessoa(tx, 7, "MARIA", "11111111111");
        deptest::vinculo(tx, 1, "0000001", 7);
        deptest::vinculo(tx, 2, "0000002", 7);   // two active bonds: one row per child
        deptest::pessoa(tx, 8, "JOAO", "22222222222");
        deptest::vinculo(tx, 3, "0000003", 8, "N");
        menino = deptest::dependente(tx, 7, "PEDRO", QDate(2015, 3, 1));
        turns15 = deptest::dependente(tx, 7, "LUCAS", QDate(2009, 12, 31));   // 15 in 2024, before the birthday
        // Her date lies after the cut-off of 31 May 2024, so she is not due, while BIA's date of 1
        // January lies before it.
        futuro = deptest::dependente(tx, 7, "ANA", QDate(2016, 1, 1), "S", QDate(2024, 6, 1));
        vencido = deptest::dependente(tx, 7, "BIA", QDate(2017, 1, 1), "S", QDate(2024, 1, 1));
        semSF = deptest::dependente(tx, 7, "CAIO", QDate(2018, 1, 1), "N");
        inativo = deptest::dependente(tx, 8, "DUDA", QDate(2018, 1, 1));
        // The seed is committed so that the rollback after a failed run goes back to it and no
        // further.
        tx.commitRetaining();
    }
    QDate vencimento(std::int64_t codigo)
    {
        // A NULL date comes back as an invalid QDate, which the failure test relies on.
        return scalar("select DTA_VENC_SF from DEPENDENTES where CODIGO = :C", {{"C", codigo}}).toDate();
    }
};

TEST_F(RecadastramentoTest, CandidatesOfTheMayListOfJune2024)
{
    const auto c = CandidatosRecadastramento(tx, UltimoDiaMesEscolhido(kMaioNovembro, "202406"));
    QStringList nomes;
    for (const auto& x : c)
        nomes << x.nomeDep;
    // Ordered by name, not by insertion. MARIA's two bonds do not list a child twice.
    EXPECT_EQ(nomes, (QStringList{"BIA", "PEDRO"}));
    EXPECT_EQ(c[0].cpf, "11111111111");
    EXPECT_EQ(c[0].nome, "MARIA");
    EXPECT_TRUE(CandidatoConfere(c[0], "bi"));
    EXPECT_TRUE(CandidatoConfere(c[0], "1111"));
    EXPECT_TRUE(CandidatoConfere(c[0], "mar"));
    EXPECT_FALSE(CandidatoConfere(c[0], "pedro"));
    EXPECT_TRUE(CandidatoConfere(c[0], ""));
}

TEST_F(RecadastramentoTest, ExecuteWritesTheJune2024DatesAndAgainTheSame)
{
    const QDate velho = vencimento(vencido);
    for (int vez = 0; vez < 2; ++vez) {
        // PEDRO left without a date, BIA left with an expired one, ANA moved right.
        ExecutarRecadastramento(tx, kMaioNovembro, "202406", {menino, vencido}, {futuro});
        // A child left behind without a date gets 1 January 2024; an existing date is kept. The
        // second pass must find the same results from the dates the first one wrote.
        EXPECT_EQ(vencimento(menino), QDate(2024, 1, 1));
        EXPECT_EQ(vencimento(vencido), velho);
        EXPECT_EQ(vencimento(futuro), QDate(2024, 11, 1));
    }
    ExecutarRecadastramento(tx, kMaioNovembro, "202412", {}, {semSF});
    EXPECT_EQ(vencimento(semSF), QDate(2025, 5, 1));
}

TEST_F(RecadastramentoTest, AFailureLeavesEveryDateAsBefore)
{
    tx.execute(QStringLiteral("create exception E_TESTE_SF 'falha'"));
    // The exception has to be committed before the trigger that names it is created.
    tx.commitRetaining();
    tx.execute(QStringLiteral("create trigger TRG_TESTE_SF for DEPENDENTES before update as begin "
                              "if (new.CODIGO = %1) then exception E_TESTE_SF; end").arg(futuro));
    tx.commitRetaining();
    // Only ANA's update raises, so PEDRO and BIA show whether the other writes were undone.
    EXPECT_THROW(ExecutarRecadastramento(tx, kMaioNovembro, "202406", {menino}, {vencido, futuro}), std::exception);
    EXPECT_FALSE(vencimento(menino).isValid());
    EXPECT_EQ(vencimento(vencido), QDate(2024, 1, 1));
}

} // namespace
