// The loads of the item routines: the same few statements whatever the
// number of bonds, and what they bring back.

#include "EntidadeCarga.h"
#include "calculation/ItemLoads.h"

#include <gtest/gtest.h>

using namespace calculation;

namespace {

using Base = calctest::EntidadeCarga;

struct Contagem
{
    int comandos;
    std::uint64_t preparados;
};

Contagem carregar(Base& b, const QString& ano, const QString& mes)
{
    b.att.clearStatementCache();
    const std::uint64_t antes = b.att.prepareCount();
    CargaItens carga(b.tx);
    carga.tabelas();
    carga.folhas(ano, mes);
    return {carga.comandos(), b.att.prepareCount() - antes};
}

} // namespace

TEST(CargaItens, SameStatementsForOneBondAndTwoHundred)
{
    Base um(1);
    Base duzentos(200);
    const Contagem a = carregar(um, "2024", "05");
    const Contagem b = carregar(duzentos, "2024", "05");
    EXPECT_EQ(a.comandos, b.comandos);
    EXPECT_EQ(a.preparados, b.preparados);
    EXPECT_LE(b.comandos, 12);
}

TEST(CargaItens, RegistersAndTheRowsOfTheCompetence)
{
    Base b(2);
    CargaItens carga(b.tx);
    const TabelasItens t = carga.tabelas();
    ASSERT_EQ(t.eventos.size(), 3);
    EXPECT_EQ(t.eventos[1].cprov, "SB");
    EXPECT_TRUE(t.eventos[1].valorFixo);
    EXPECT_TRUE(t.eventos[1].faltas);
    EXPECT_EQ(t.eventos[2].tipoBase, "02");
    EXPECT_EQ(t.basePares.count({3, 1}), 1u);
    EXPECT_EQ(t.niveis[8].salario, sys::Currency::fromUnits(3000));
    EXPECT_EQ(t.niveis[8].cargaHoraria, 100);
    ASSERT_EQ(t.niveis[8].percentualCs.size(), 1u);  // only the CS events of the level
    EXPECT_EQ(t.niveis[8].percentualCs.at(2), sys::Currency::fromUnits(15));
    EXPECT_EQ(t.salarioMinimo, sys::Currency::fromUnits(1412));
    ASSERT_EQ(t.vinculos.size(), 2);
    const VinculoItem& v = t.vinculos["0000002"];
    EXPECT_EQ(v.cdFunciona, 2);
    EXPECT_EQ(v.regPrev, QChar('2'));
    EXPECT_EQ(v.cdNivsal, 8);
    EXPECT_TRUE(v.salPropCh);
    EXPECT_EQ(v.horasTrab, 150);
    EXPECT_EQ(v.datAdmiss, QDate(2010, 3, 4));

    // May 2024: the year 2024 (November too), and the latest month before it (December 2023);
    // not February 2023.
    FolhasItens f = carga.folhas("2024", "05");
    QStringList meses;
    for (const PayRow& r : f.linhas("0000001"))
        meses << r.anoRef + r.mesRef;
    EXPECT_EQ(meses, (QStringList{"202405", "202404", "202403", "202411", "202312"}));
    // February 2024: the year, January and December 2023, and the latest before (February 2023).
    f = carga.folhas("2024", "02");
    meses.clear();
    for (const PayRow& r : f.linhas("0000002"))
        meses << r.anoRef + r.mesRef;
    EXPECT_EQ(meses, (QStringList{"202405", "202404", "202403", "202411", "202312", "202302"}));
    EXPECT_TRUE(f.competenciasRegulares.count("202302"));
    EXPECT_EQ(f.linhas("0000002").front().baseCalculo, sys::Currency::fromUnits(3000));
}
