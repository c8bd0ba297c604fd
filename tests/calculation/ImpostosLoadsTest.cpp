// The loads of the tax routines: the same statements whatever the number
// of bonds, and what they bring back.

#include "EntidadeCarga.h"
#include "calculation/ImpostosLoads.h"

#include <QSet>

#include <gtest/gtest.h>
#include <algorithm>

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
    // Settings, entity, the four tables, the income tax's reduction, the events, bonds, dependants.
    EXPECT_EQ(b.first, 10);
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

// A run that reads the bonds and dependants a block of persons at a time gets what the
// whole load gets: every bond once, each person whole in one block, with its dependants.
TEST(CargaImpostos, BlocksOfWholePersonsHoldWhatTheWholeLoadHolds)
{
    BaseImpostos b(7);
    // Person 3 holds bonds 3 and 4, person 6 bonds 1 and 6; bond 5 names no person.
    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 3 WHERE MATRICULA = '0000004'");
    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = 6 WHERE MATRICULA = '0000001'");
    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET CD_FUNCIONA = NULL WHERE MATRICULA = '0000005'");
    // Dependants of persons 3, 6 and 7, and of person 99, who holds no bond.
    for (const auto& [pessoa, nasc] : std::vector<std::pair<int, const char*>>{
             {6, "2015-01-02"}, {3, "2012-05-06"}, {7, "2020-07-08"}, {6, "2019-03-04"}, {99, "2018-01-01"}})
        b.tx.execute("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF) VALUES (:P, 'Filho', "
                     "'Filho', :N, 'S')",
                     {{"P", pessoa}, {"N", QDate::fromString(QString::fromLatin1(nasc), Qt::ISODate)}});
    CargaImpostos inteira(b.tx);
    const DadosImpostos tudo = inteira.dados();

    for (int porBloco : {1, 2, 3, 100}) {
        SCOPED_TRACE(porBloco);
        CargaImpostos carga(b.tx);
        QSet<QString> vistos;
        QSet<std::int64_t> pessoasVistas;
        int blocos = 0;
        carga.vinculosEmBlocos(tudo, std::nullopt, porBloco, [&](const DadosImpostos& bloco) {
            ++blocos;
            EXPECT_LE(bloco.porPessoa.size(), porBloco);
            EXPECT_EQ(bloco.tabelas.inss.size(), tudo.tabelas.inss.size());
            for (auto p = bloco.porPessoa.cbegin(); p != bloco.porPessoa.cend(); ++p) {
                EXPECT_FALSE(pessoasVistas.contains(p.key())) << "person " << p.key() << " split over blocks";
                pessoasVistas.insert(p.key());
                EXPECT_EQ(*p, tudo.porPessoa.value(p.key())) << p.key();
                const auto deps = bloco.dependentes.value(p.key());
                const auto esperados = tudo.dependentes.value(p.key());
                ASSERT_EQ(deps.size(), esperados.size()) << p.key();
                for (const auto& dep : esperados)
                    EXPECT_TRUE(std::any_of(deps.begin(), deps.end(),
                                            [&](const DependenteImposto& x) { return x.datNasc == dep.datNasc; }));
            }
            for (auto v = bloco.vinculos.cbegin(); v != bloco.vinculos.cend(); ++v) {
                EXPECT_FALSE(vistos.contains(v.key()));
                vistos.insert(v.key());
                EXPECT_EQ(v->cdFunciona, tudo.vinculo(v.key())->cdFunciona);
                EXPECT_EQ(v->regPrev, tudo.vinculo(v.key())->regPrev);
            }
        });
        EXPECT_EQ(vistos.size(), tudo.vinculos.size());
        EXPECT_EQ(pessoasVistas.size(), tudo.porPessoa.size());
        EXPECT_EQ(blocos, (tudo.porPessoa.size() + porBloco - 1) / porBloco);
        EXPECT_EQ(carga.comandos(), 2) << "two statements whatever the number of blocks";
    }
    EXPECT_EQ(tudo.porPessoa.value(6), (std::vector<QString>{"0000001", "0000006"}));
    EXPECT_EQ(tudo.dependentes.value(6).size(), 2u);

    // One person's dependants, one call per person with any, in person order.
    CargaImpostos carga(b.tx);
    std::vector<std::pair<std::int64_t, std::size_t>> chamadas;
    carga.dependentesPorPessoa(std::nullopt, [&](std::int64_t p, const std::vector<DependenteImposto>& deps) {
        chamadas.emplace_back(p, deps.size());
    });
    EXPECT_EQ(chamadas, (std::vector<std::pair<std::int64_t, std::size_t>>{{3, 1}, {6, 2}, {7, 1}, {99, 1}}));
    chamadas.clear();
    carga.dependentesPorPessoa(6, [&](std::int64_t p, const std::vector<DependenteImposto>& deps) {
        chamadas.emplace_back(p, deps.size());
    });
    EXPECT_EQ(chamadas, (std::vector<std::pair<std::int64_t, std::size_t>>{{6, 2}}));
}
