// The synthetic summaries (both models) and the event comparison: their texts
// and rules, and each report read back from its PDF.

#include "reports/summaries/ComparacaoEventos.h"
#include "reports/summaries/ResumoSintetico.h"
#include "reports/summaries/reports/TRptComparaEve.h"
#include "reports/summaries/reports/TRptResumoSint.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <gtest/gtest.h>

namespace {
namespace sintetico_teste {

using listagem_fixture::M;
using summaries::ParametrosResumoSintetico;

// Checks the synthetic summaries and the event comparison, from the text helpers up to the text
// read back from the PDF. The two plain tests call the helpers with literal values and use no
// database. The fixture's tests insert the listing payroll, build a report document and look for
// its texts in printing order. The summary documents get ready-made rows, so their expected sums
// follow from those rows, while the comparison takes its lines from the stored procedure. Captions
// settled by the helper tests, such as "MARçO DE 2026", come back in the printed pages.
TEST(ComparacaoEventos, SituationOfALineFirstRuleThatHolds)
{
    struct Caso
    {
        const char* anterior;
        const char* posterior;
        const char* esperado;
    };
    // A change is the later amount minus the earlier one: 100 to 80 gives -20,00, and -10 to 15
    // gives 25,00. Two zeros match neither the removed nor the added rule and end as equal.
    for (const Caso& c : {Caso{"100", "0", "Retirado"}, Caso{"0", "50", "Adicionado"}, Caso{"80", "80", "Igual"},
                          Caso{"0", "0", "Igual"}, Caso{"100", "80", "Dif.: -20,00"},
                          Caso{"1000", "2234567.89", "Dif.: 2.233.567,89"},
                          // A negative amount is present: removed, added, equal or changed like any other.
                          Caso{"-10", "0", "Retirado"}, Caso{"0", "-5", "Adicionado"}, Caso{"-10", "-10", "Igual"},
                          Caso{"-10", "15", "Dif.: 25,00"}}) {
        // The cases share one expectation, so the trace puts both amounts into the failure
        // message.
        SCOPED_TRACE(std::string(c.anterior) + " " + c.posterior);
        EXPECT_EQ(summaries::situacaoComparacao(M(c.anterior), M(c.posterior)), QString::fromUtf8(c.esperado));
    }
    // The letters a to z are raised and the ç keeps its case. The comparison report's heading
    // relies on this same text.
    EXPECT_EQ(summaries::maiusculasAZ(QStringLiteral("Março de 2026")), QStringLiteral("MARçO DE 2026"));
    // The later competence goes in first and the one it is compared with second, here across a
    // change of year.
    EXPECT_EQ(summaries::linhaComparacao("2026", "03", "2025", "12"),
              QStringLiteral("MARçO DE 2026 comparado com: DEZEMBRO DE 2025"));
}

TEST(ResumoSintetico, BondTypesThreeToALineAndTheCompetenceCaption)
{
    const QList<std::pair<std::int64_t, QString>> quatro = {
        {3, "ESTATUTARIO"}, {23, "CELETISTA"}, {30, "CONTRATADO POR TEMPO DETERMINADO"}, {40, "OPTANTE"}};
    // Each type takes a space and 20 characters of code and name, padded or cut. "3-ESTATUTARIO"
    // has 13 characters and gets 7 spaces, "23-CELETISTA" has 12 and gets 8, and the name of type
    // 30 is cut at "TE" to fit. The fourth type starts a new line.
    EXPECT_EQ(summaries::linhasVinculosSelecionados(quatro),
              QStringList({QStringLiteral(" 3-ESTATUTARIO%1 23-CELETISTA%2 30-CONTRATADO POR TE").arg(QString(7, u' '), QString(8, u' ')),
                           QStringLiteral(" 40-OPTANTE%1").arg(QString(10, u' '))}));
    // A full last line is followed by an empty one.
    EXPECT_EQ(summaries::linhasVinculosSelecionados(quatro.mid(0, 3)).size(), 2);
    EXPECT_EQ(summaries::linhasVinculosSelecionados(quatro.mid(0, 3)).last(), QString());
    // The month chooses the caption: with one it is the competence and the month's name, with an
    // empty one the year alone as the exercise.
    EXPECT_EQ(summaries::competenciaSintetico("2026", "03"), std::pair(QStringLiteral("Competência:"), QStringLiteral("Março de 2026")));
    EXPECT_EQ(summaries::competenciaSintetico("2026", ""), std::pair(QStringLiteral("Exercício:"), QStringLiteral("2026")));
}

class SinteticoComparacaoTest : public reports_fixture::BaseRelatorios
{
protected:
    // The base goes first because the payroll rows are inserted through the data module it
    // prepares.
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
    }

    // Builds the rows that the summary query would deliver. The flag must be the one given to
    // parametros, since it decides whether CD_ORGAO holds the organ or is null. ONOME stays filled
    // in both cases, which lets a test show that the name alone brings no organ header.
    static report::DataSource linhasSinteticas(bool orgao)
    {
        report::DataSource d({"FUNC", "SAIDACOD", "SAIDANOME", "CD_ORGAO", "ONOME", "VENCIMENTOS", "OUTROS_PROV",
                              "SAL_FAM", "SAL_MAT", "SAL_BRUTO", "IRRF", "INSS", "PREV_MUN", "DESCTO", "LIQUIDO"});
        struct L
        {
            int func;
            const char* cod;
            const char* nome;
            int orgao;
            const char* onome;
            const char* base;
            const char* bruto;
            const char* liquido;
        };
        // The other columns are derived from base, gross and net. PESSOAL has 2850 - 2500 = 350 of
        // other earnings and 2850 - 2536.50 = 313.50 of INSS, repeated in DESCTO. COMPRAS has no
        // earnings but 130 of deductions, so its net is negative and must lower the totals.
        for (const L& l : {L{2, "0102001", "PESSOAL", 1, "SECRETARIA DE ADMINISTRACAO", "2500", "2850", "2536.50"},
                           L{1, "0102012", "COMPRAS", 1, "SECRETARIA DE ADMINISTRACAO", "0", "0", "-130"},
                           L{1, "0201003", "POSTO DE SAUDE", 2, "SECRETARIA DE SAUDE", "2000", "2000", "1780"}})
            d.appendRow({{"FUNC", std::int64_t(l.func)},
                         {"SAIDACOD", QString::fromLatin1(l.cod)},
                         {"SAIDANOME", QString::fromLatin1(l.nome)},
                         {"CD_ORGAO", orgao ? report::Value(std::int64_t(l.orgao)) : report::Value()},
                         {"ONOME", QString::fromLatin1(l.onome)},
                         {"VENCIMENTOS", M(l.base)},
                         {"OUTROS_PROV", M(l.bruto) - M(l.base)},
                         {"SAL_FAM", M("0")},
                         {"SAL_MAT", M("0")},
                         {"SAL_BRUTO", M(l.bruto)},
                         {"IRRF", M("0")},
                         {"INSS", M(l.bruto) - M(l.liquido)},
                         {"PREV_MUN", M("0")},
                         {"DESCTO", M(l.bruto) - M(l.liquido)},
                         {"LIQUIDO", M(l.liquido)}});
        return d;
    }

    // The title and the grouping switch change together. The payroll type is passed as the text to
    // print, not as a bare code.
    ParametrosResumoSintetico parametros(bool orgao)
    {
        ParametrosResumoSintetico p;
        p.vinculos = {3, 23};
        p.tipofolha = "N - Folha Normal";
        p.ano = p.ano_ref = "2026";
        p.mes = "03";
        p.TipoRes = orgao ? QStringLiteral("RESUMO POR ÓRGÃO/SETOR") : QStringLiteral("RESUMO POR SETOR");
        p.grupoOrgao = orgao;
        p.usuario = "MARIA";
        return p;
    }
};

TEST_F(SinteticoComparacaoTest, SyntheticSummaryByOrganAndSectorWithItsTotals)
{
    const report::Document doc =
        summaries::reports::TRptResumoSint::documento(ctx(), parametros(true), linhasSinteticas(true));
    const QString t = pdfPages(doc, "resumo_sintetico.pdf").join(u'\n');
    // The texts must follow one another, so a repeated "Totais" stands for the next group's line.
    // The first organ has 2 + 1 = 3 persons and a net of 2536.50 - 130 = 2.406,50. With the second
    // organ's 1.780,00 the grand total is 4 persons and 4.186,50.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  t, {"Usuário: MARIA", "RESUMO POR ÓRGÃO/SETOR", "Competência:", "Março de 2026", "Tipo de folha:",
                      "N - Folha Normal", "S. Base", "Descontos", "Proventos", "Líquido", "1", "SECRETARIA DE ADMINISTRACAO",
                      "0102001", "PESSOAL", "2", "2.500,00", "313,50", "0102012", "COMPRAS", "-130,00", "Totais", "3",
                      "2.500,00", "2.406,50", "2", "SECRETARIA DE SAUDE", "0201003", "Totais", "1", "1.780,00",
                      "Totais Gerais", "4", "4.500,00", "4.186,50", "VÍNCULOS SELECIONADOS:", "3-ESTATUTARIO",
                      "23-CELETISTA"}),
              QString());
    // The ordered search would accept a second grand total, for instance one under each organ, so
    // the count is checked apart.
    EXPECT_EQ(t.count("Totais Gerais"), 1);
}

TEST_F(SinteticoComparacaoTest, OtherGroupingsOneTotalsLineAndTheGrossNetModel)
{
    ParametrosResumoSintetico p = parametros(false);
    // Without a month the heading changes to "Exercício:", and the last check below makes sure
    // that "Competência:" is gone.
    p.mes.clear();
    p.tipofolha = "D - 13º Salário";
    // With no bond type chosen the footer still names types, here 3 and 23.
    p.vinculos.clear();
    p.cnpjTituloDecimo = "12345678000195";
    const report::Document doc = summaries::reports::TRptResumoSint1::documento(ctx(), p, linhasSinteticas(false));
    const QString t = pdfPages(doc, "resumo_sintetico1.pdf").join(u'\n');
    // The single totals line adds the three sectors: 2 + 1 + 1 = 4 persons, 2850 + 0 + 2000 =
    // 4.850,00 gross and 4.186,50 net.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  t, {"RESUMO POR SETOR", "Exercício:", "2026", "13º. de 2026", "Cód.", "Nome", "Qtde.", "Bruto",
                      "Líquido", "0102001", "PESSOAL", "0102012", "0201003", "Totais", "4", "4.850,00", "4.186,50",
                      "VÍNCULOS SELECIONADOS:", "3-ESTATUTARIO", "23-CELETISTA"}),
              QString());
    EXPECT_FALSE(t.contains("Totais Gerais"));
    // The parameters still carry the user MARIA, but this model prints no user line.
    EXPECT_FALSE(t.contains("Usuário:"));
    EXPECT_FALSE(t.contains("SECRETARIA DE SAUDE")) << "no organ header without the organ grouping";
    EXPECT_FALSE(t.contains("Competência:"));
}

TEST_F(SinteticoComparacaoTest, EventComparisonFromTheProcedureRows)
{
    // ANA's salary in February and March; CARLA's, DAVI's and FABIO's only in March.
    exec("update FOLHA set VL_TOTAL_PRO = 1300 where MATRICULA = '0000006' and CD_PROVENTO = 1");
    // FABIO's February row copies the organ, sector, post and bond of his March row but has its
    // own quantity, 20, and amount, 1400. With March set to 1300 above, his line shows a fall of
    // 100. The filter on month 03 keeps the select to the March row.
    exec("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
         "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
         "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) select null, current_date, "
         "'2026', '02', 'maria', F.CD_FUNCIONA, F.MATRICULA, 1, 'SB', 'P', 'M', 'S', 20, 0, 1400, 'C', 'N', 'N', '1', "
         "F.CD_ORGAO, F.CD_UNID_ORC, F.CD_SETOR, 0, 0, 0, F.CD_CARGO, F.VINCULO from FOLHA F where F.MATRICULA = "
         "'0000006' and F.MES_REF = '03' and F.CD_PROVENTO = 1");
    // The left joins keep a procedure row even when its bond, person or post is not found. The
    // order by name is what the printed sequence below rests on.
    db::Query q(dm.VADIravid,
                " select pcc.qtde_ini ,pcc.vl_ini ,  pcc.qtde_fim ,pcc.vl_fim ,  pcc.matricula,pcc.cd_provento,vf.cargo, "
                " c.nome cnome,CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC,0) AS INTEGER) HORAS_TRAB,vf.setor,func.nome "
                " from PROCED_COMPARA_COMP(:E, :MF, :AF, :MI, :AI) pcc "
                " left join vinculos_funcionario vf on vf.matricula = pcc.matricula "
                " left join funcionario func on func.matricula = vf.cd_funciona "
                " left join cargos c on c.codigo = vf.cargo   where 1 = 1 ORDER BY FUNC.NOME ");
    // MF and AF are the later competence, MI and AI the earlier one. Swapping them would turn
    // "Adicionado" into "Retirado".
    q.bind("E", 1).bind("MF", "03").bind("AF", "2026").bind("MI", "02").bind("AI", "2026");
    q.execute();
    report::DataSource linhas(data::colunasRelatorio(q));
    while (q.next())
        linhas.appendRow(data::linhaRelatorio(q));
    ASSERT_EQ(linhas.rowCount(), 4); // ANA, CARLA, DAVI, FABIO

    // Here the earlier month comes first, the reverse of linhaComparacao, yet the heading still
    // starts with March.
    summaries::reports::TRptComparaEve::Campos c{"2026", "02", "2026", "03", "1", "SALARIO BASE"};
    const report::Document doc =
        summaries::reports::TRptComparaEve::documento(data::entidadeRelatorio(ctx(), true), c, linhas);
    const QString t = pdfPages(doc, "comparativo.pdf").join(u'\n');
    // CARLA and DAVI have no February amount and count as added. The totals are 1500 + 1400 =
    // 2.900,00 for February and 1500 + 1000 + 2000 + 1300 = 5.800,00 for March, and the totals
    // line gets a situation of its own.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  t, {"COMPARATIVO DE EVENTOS", "MARçO DE 2026 comparado com: FEVEREIRO DE 2026", "Evento:",
                      "1 - SALARIO BASE", "Fevereiro", "Março", "Matríc.", "Situação", "0000001", "ANA",
                      "1 - AUXILIAR ADMINISTRATIVO", "220", "30", "1.500,00", "30", "1.500,00", "Igual", "0000003",
                      "CARLA", "0,00", "1.000,00", "Adicionado", "0000004", "DAVI", "Adicionado", "0000006", "FABIO",
                      "20", "1.400,00", "30", "1.300,00", "Dif.: -100,00", "Totais", "2.900,00", "5.800,00",
                      "Dif.: 2.900,00"}),
              QString());
}

} // namespace sintetico_teste
} // namespace
