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

TEST(CargaItens, LatestEarlierMonthOfAnyTypeAndOfARegularOne)
{
    Base b(3);
    // Bond 1: December 2023 holds only a thirteenth row, October 2023 a normal one.
    b.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001' AND ANO_REF = '2023' AND MES_REF = '12'");
    for (const auto& [mes, tipo] : {std::pair{"12", "D"}, std::pair{"10", "N"}})
        b.tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                     "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                     "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                     "VINCULO) VALUES ('2023-12-20', '2023', :M, 'teste', 1, '0000001', 1, 'SB', 'P', 'M', 'N', 30, "
                     "3000, 3000, 'C', :T, 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1)",
                     {{"M", mes}, {"T", tipo}});
    CargaItens carga(b.tx);
    const FolhasItens f = carga.folhas("2024", "05");
    const auto antes = [&f](const QString& matricula) {
        QStringList r;
        for (const PayRow& l : f.linhas(matricula))
            if (l.anoRef == "2023")
                r << l.mesRef + l.tipoFolha;
        return r;
    };
    // Bond 1: the thirteenth's month (latest of any type) and October (latest regular), each row once.
    EXPECT_EQ(antes("0000001"), (QStringList{"12D", "10N"}));
    EXPECT_EQ(antes("0000002"), QStringList{"12N"});
    EXPECT_EQ(antes("0000003"), QStringList{"12N"});
}
