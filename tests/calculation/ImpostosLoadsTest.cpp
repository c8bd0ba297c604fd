// The loads of the tax routines: the same statements whatever the number
// of bonds, and what they bring back.

#include "EntidadeCarga.h"
#include "calculation/ImpostosLoads.h"

#include <gtest/gtest.h>

using namespace calculation;

namespace {

// The loads' entity with a tax table of its own.
struct BaseImpostos : calctest::EntidadeCarga
{
    explicit BaseImpostos(int vinculos)
        : EntidadeCarga(vinculos)
    {
        tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                   "VALUES (0, 1412, 7.5, 908.86, '2099', '01')");
        tx.execute("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                   "VALUES (1412.01, 2666.68, 9, 908.86, '2099', '01')");
        tx.commitRetaining();
    }
};

std::pair<int, std::uint64_t> carregarImpostos(BaseImpostos& b, DadosImpostos* saida = nullptr)
{
    b.att.clearStatementCache();
    const std::uint64_t antes = b.att.prepareCount();
    CargaImpostos carga(b.tx);
    DadosImpostos d = carga.dados();
    if (saida)
        *saida = d;
    return {carga.comandos(), b.att.prepareCount() - antes};
}

} // namespace

TEST(CargaImpostos, SameStatementsForOneBondAndTwoHundred)
{
    BaseImpostos um(1);
    BaseImpostos duzentos(200);
    const auto a = carregarImpostos(um);
    DadosImpostos d;
    const auto b = carregarImpostos(duzentos, &d);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(b.first, 9);
    EXPECT_EQ(d.vinculos.size(), 200);
}

TEST(CargaImpostos, TablesAndBonds)
{
    BaseImpostos b(2);
    DadosImpostos d;
    carregarImpostos(b, &d);
    // The version of 01/2099 inserted here is the one in force in 2099 whatever the template ships.
    const auto t = TabelaVigente(d.tabelas.inss, "2099", "05");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].maximo, sys::Currency::fromCents(141200));
    EXPECT_EQ(t[1].servPerc, sys::Currency::fromUnits(9));
    EXPECT_EQ(TetoMaximoINSS(d.tabelas, "2099", "05"), sys::Currency::fromCents(90886));
    const VinculoImposto* v = d.vinculo("0000002");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->cdFunciona, 2);
    EXPECT_EQ(v->regPrev, QChar('2'));
    EXPECT_EQ(v->inssBruto2Vinculos, "N");
    EXPECT_TRUE(v->pinss);
    ASSERT_EQ(d.porPessoa.value(2).size(), 1u);
}
