// Granted items: what the pay-row triggers keep in the history and the grants,
// the grant's base type the payroll reads, and the grant generator.

#include "DependentesDb.h"

#include "employees/Concessao.h"

namespace {

using namespace employees;

class ConcessaoTest : public deptest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        deptest::evento(tx, 2, "+", "P", "S");
        deptest::evento(tx, 3, "+", "M", "N");
        deptest::pessoa(tx, 7, "MARIA");
        deptest::vinculo(tx, 1, "0000123", 7);
    }
    static sys::Currency reais(int v) { return sys::Currency::fromRaw(std::int64_t(v) * 10000); }
};

TEST_F(ConcessaoTest, FirstPayRowRecordsTheEventsFixedFlagAndOnlyTheNewerHistoryRowTakesTheValue)
{
    deptest::linhaFolha(tx, 2, reais(10));
    EXPECT_EQ(scalar("select FIXO from CONCESSAO_ITENS_HISTORICO where CONC_CD_PROVENTO = 2").toString(), "S");
    // A second history row of the same event (an operator's): only the newer follows the pay rows.
    tx.execute("insert into CONCESSAO_ITENS_HISTORICO (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, VALOR) "
               "values (GEN_ID(GEN_CONCESSAO_ITENS_HIST_ID, 1), 2, 7, '0000123', 5)");
    deptest::linhaFolha(tx, 2, reais(40));
    db::Query q(tx, "select VALOR from CONCESSAO_ITENS_HISTORICO where CONC_CD_PROVENTO = 2 order by CODIGO");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toCurrency(), reais(10));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toCurrency(), reais(40));
}

TEST_F(ConcessaoTest, UpdatingARowCreatesTheGrantThenRefreshesOnlyItsValue)
{
    const auto linha = deptest::linhaFolha(tx, 3, reais(10));
    EXPECT_EQ(scalar("select count(*) from CONCESSAO_ITENS").toInt(), 0);
    tx.execute("update FOLHA set VL_TOTAL_PRO = 20 where CODIGO = :C", {{"C", linha}});
    EXPECT_EQ(scalar("select count(*) from CONCESSAO_ITENS").toInt(), 1);
    EXPECT_EQ(scalar("select FIXO from CONCESSAO_ITENS").toString(), "N");
    EXPECT_EQ(scalar("select QTDE from CONCESSAO_ITENS").toCurrency(), reais(2));
    tx.execute("update CONCESSAO_ITENS set TIPO_BASE = '03', FIXO = 'S'");
    tx.execute("update FOLHA set BASE_CALCULO = 35 where CODIGO = :C", {{"C", linha}});
    EXPECT_EQ(scalar("select count(*) from CONCESSAO_ITENS").toInt(), 1);
    EXPECT_EQ(scalar("select VALOR from CONCESSAO_ITENS").toCurrency(), reais(35));
    EXPECT_EQ(scalar("select FIXO from CONCESSAO_ITENS").toString(), "S");
    // The payroll's reader of the base type, bound; nothing for another bond or event.
    EXPECT_EQ(TipoBaseConcessao(tx, 3, "0000123"), "03");
    EXPECT_EQ(TipoBaseConcessao(tx, 3, "00'1'='1"), "");
    EXPECT_EQ(TipoBaseConcessao(tx, 2, "0000123"), "");
    // The history edit of an operator does not reach the grant.
    tx.execute("update CONCESSAO_ITENS_HISTORICO set TIPO_BASE = '05' where CONC_CD_PROVENTO = 3");
    EXPECT_EQ(TipoBaseConcessao(tx, 3, "0000123"), "03");
}

TEST(ConcessaoListas, BaseTypeItemsAndStoredValues)
{
    EXPECT_EQ(ItemDoTipoBase(""), 0);
    EXPECT_EQ(ItemDoTipoBase("12"), 12);
    EXPECT_EQ(ItemDoTipoBase("77"), -1);
    EXPECT_EQ(TipoBaseDoItem("<<NENHUM>>"), "");
    EXPECT_EQ(TipoBaseDoItem("06 - Base de Cálculo do IRRF da Folha Normal"), "06");
}

TEST_F(ConcessaoTest, GeneratorGrantsEachCourtItemOncePerBond)
{
    tx.execute("insert into FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
               "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
               "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) values (1, '0000123', 7, '2020-01-01', '01', '1', '1', "
               "'1', '1', '1', '1', '2020-01-01', '1', '1', '2020-01-01', '2020-01-01', '1')");
    tx.execute("insert into IR_TCM_CE (CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
               "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) values (3, '123', 'O', 'M', "
               "'10', '2020-01-01', '2020-01-02', 'D', '55/2020', '2020-01-03', '2020-01-04')");
    deptest::linhaFolha(tx, 3, reais(10));
    deptest::linhaFolha(tx, 3, reais(10));   // twice in the competence
    deptest::linhaFolha(tx, 2, reais(10));   // no court item record
    int chamadas = 0;
    EXPECT_EQ(GerarConcessoes(tx, "2026", "03", [&](int, int total) { ++chamadas; EXPECT_EQ(total, 1); }), 1);
    EXPECT_GT(chamadas, 0);
    EXPECT_EQ(scalar("select count(*) from CONCESSAO_ITENS").toInt(), 1);
    EXPECT_EQ(scalar("select NUM_EXPED_CONC || TIPO_EXPED_CONC || FIXO from CONCESSAO_ITENS where CONC_CD_PROVENTO = 3")
                  .toString(),
              "55/2020DN");
    EXPECT_EQ(GerarConcessoes(tx, "2026", "03"), 0);   // nothing new
}

} // namespace
