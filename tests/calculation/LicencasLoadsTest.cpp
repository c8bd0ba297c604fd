// The loads of the vacation and leave items: the same few statements whatever
// the number of bonds, what they bring back, and the items computed from
// them together with the item loads.

#include "EntidadeCarga.h"
#include "calculation/ItemLoads.h"
#include "calculation/LicencasLoads.h"
#include "data/FuncaoGeral.h"

#include <gtest/gtest.h>

using namespace calculation;
using sys::Currency;

namespace {

// The small entity (SB 3000 in 05, 04, 03 and 11/2024, 12 and 02/2023 for
// every bond; 2900 in 02/2023) with a sick-aid event whose rows run from
// 03/2023 to 05/2024 for every bond, and leaves ending in May 2024.
struct Entidade : calctest::EntidadeCarga
{
    explicit Entidade(int vinculos) : EntidadeCarga(vinculos)
    {
        tx.execute("UPDATE PARAMS_SYSTEM SET FERIASCHAR = '01', TERCOFERIAS = '01', AUX_DOENCA = '02', "
                   "LIC_MATERNIDADE = '01'");
        tx.execute("UPDATE PROVENTOS SET AC_FERIAS = 'S', AC_PMSS = 'S' WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET ACUM_3FERIAS = 'S' WHERE CODIGO = 2");
        tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                   "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                   "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO) VALUES (9, 'Auxilio', 'N', 'N', 'N', 'S', 'N', "
                   "'N', 'N', 'XD', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', '+', 'M')");
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 2900 WHERE ANO_REF = '2023' AND MES_REF = '02'");
        db::Query xd(tx, QStringLiteral(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
            "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
            "SELECT '2024-05-31', :ANO, :MES, 'teste', CD_FUNCIONA, MATRICULA, 9, 'XD', 'P', 'M', 'N', 1, 0, 0, 'C', "
            "'N', 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1 FROM VINCULOS_FUNCIONARIO"));
        for (QString c = "202303"; c <= "202405"; c = FuncaoGeral::CompInc(c, 1))
            xd.bind("ANO", c.left(4)).bind("MES", c.mid(4)).executeUpdate();
        db::Query af(tx, QStringLiteral(
            "INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
            "PAG_INST) VALUES (:C, 1, :MAT, :COD, 'Afastamento', '2024-01-01', :FIM, :PI)"));
        int codigo = 0;
        auto afastamento = [&](const char* mat, const QDate& fim, const char* cod, const char* pi) {
            af.bind("C", ++codigo).bind("MAT", mat).bind("COD", cod).bind("FIM", fim).bind("PI", pi).executeUpdate();
        };
        afastamento("0000001", QDate(2024, 5, 10), "01", "N");
        afastamento("0000001", QDate(2024, 5, 20), "04", "S");  // the latest of the month
        afastamento("0000001", QDate(2024, 5, 12), "11", "N");
        afastamento("0000001", QDate(2024, 6, 30), "11", "N");  // another month
        tx.commitRetaining();
    }
};

struct Contagem
{
    int comandos;
    std::uint64_t preparados;
};

Contagem carregar(Entidade& b, const QString& ano, const QString& mes)
{
    b.att.clearStatementCache();
    const std::uint64_t antes = b.att.prepareCount();
    CargaLicencas carga(b.tx);
    carga.dados(ano, mes);
    return {carga.comandos(), b.att.prepareCount() - antes};
}

} // namespace

TEST(CargaLicencas, SameStatementsForOneBondAndTwoHundred)
{
    Entidade um(1);
    Entidade duzentos(200);
    const Contagem a = carregar(um, "2024", "05");
    const Contagem b = carregar(duzentos, "2024", "05");
    EXPECT_EQ(a.comandos, b.comandos);
    EXPECT_EQ(a.preparados, b.preparados);
    EXPECT_EQ(b.comandos, 6);
    const Contagem c = carregar(duzentos, "2024", "13");  // a thirteenth-salary competence loads too
    EXPECT_EQ(c.comandos, 6);
}

TEST(CargaLicencas, WhatTheLoadsBringBack)
{
    Entidade b(2);
    CargaLicencas carga(b.tx);
    const DadosLicencas d = carga.dados("2024", "05");
    EXPECT_EQ(d.competencia, "202405");
    EXPECT_EQ(d.configuracao.feriasChar, "01");
    EXPECT_EQ(d.configuracao.tercoFerias, "01");
    EXPECT_EQ(d.configuracao.auxDoenca, "02");
    EXPECT_EQ(d.configuracao.licMaternidade, "01");
    EXPECT_EQ(d.eventosFerias, std::set<std::int64_t>{1});
    EXPECT_EQ(d.eventosTercoFerias, std::set<std::int64_t>{2});
    EXPECT_EQ(d.competenciaAnterior, QString("202404"));
    ASSERT_EQ(d.afastamentos.size(), 1);
    const AfastamentoFinal a = d.afastamentos.value("0000001");
    EXPECT_EQ(a.dataFinal, QDate(2024, 5, 20));
    EXPECT_EQ(a.codAfast, "04");
    EXPECT_TRUE(a.pagInst);
    // both bonds on sick aid in April, since March 2023: their rows from February 2023 on
    ASSERT_EQ(d.historico.size(), 2);
    const std::vector<PayRow>& h = d.historico.value("0000002");
    std::set<QString> meses;
    for (const PayRow& r : h) {
        EXPECT_EQ(r.matricula, "0000002");
        meses.insert(r.anoRef + r.mesRef);
    }
    ASSERT_EQ(meses.size(), 15u);  // 02/2023 to 04/2024
    EXPECT_EQ(*meses.begin(), "202302");
    EXPECT_EQ(*meses.rbegin(), "202404");

    // No bond on leave in the month before: no history.
    const DadosLicencas marco = carga.dados("2023", "03");
    EXPECT_TRUE(marco.historico.isEmpty());
    EXPECT_EQ(marco.competenciaAnterior, QString("202302"));
    EXPECT_TRUE(marco.afastamentos.isEmpty());
}

TEST(CargaLicencas, ItemsFromBothLoads)
{
    Entidade b(3);
    CargaItens itens(b.tx);
    const TabelasItens t = itens.tabelas();

    // Sick aid since March 2023, computed in May 2024: February 2023's 2900,
    // older than the item loads read (own scheme: AC_PMSS).
    {
        const FolhasItens f = itens.folhas("2024", "05");
        CargaLicencas carga(b.tx);
        const DadosLicencas d = carga.dados("2024", "05");
        const ItemContext c{t, f, t.vinculos["0000002"], "2024", "05", QChar('N'), "teste", QDate(2024, 5, 31)};
        const LicencaContext lc{c, d};
        PayRow xd;
        for (const PayRow& r : c.linhas())
            if (r.cdProvento == 9 && r.mesRef == "05")
                xd = r;
        ASSERT_TRUE(xd.codigo.has_value());
        EXPECT_EQ(BaseCalculoAuxDoenca(lc, xd).base, Currency::fromUnits(2900));
        EXPECT_EQ(DiasRestantesLicencaComp(lc), 31);  // no leave of this bond ends in May
    }
}

TEST(CargaLicencas, VacationBaseFromAnOldLatestCompetence)
{
    // Without the sick-aid rows the table holds nothing between 12/2023 and
    // 03/2024: March's vacation base comes from December, older than the two
    // months before March.
    calctest::EntidadeCarga b(3);
    b.tx.execute("UPDATE PARAMS_SYSTEM SET FERIASCHAR = '01'");
    b.tx.execute("UPDATE PROVENTOS SET AC_FERIAS = 'S' WHERE CODIGO = 1");
    b.tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 3100 WHERE ANO_REF = '2023' AND MES_REF = '12'");
    CargaItens itens(b.tx);
    const TabelasItens t = itens.tabelas();
    const FolhasItens f = itens.folhas("2024", "03");
    CargaLicencas carga(b.tx);
    const DadosLicencas d = carga.dados("2024", "03");
    EXPECT_EQ(d.competenciaAnterior, QString("202312"));
    const ItemContext c{t, f, t.vinculos["0000003"], "2024", "03", QChar('N'), "teste", QDate(2024, 3, 31)};
    EXPECT_EQ(ValorFERIAS(LicencaContext{c, d}), Currency::fromUnits(3100));
}
