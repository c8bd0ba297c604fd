// The attendance sheets over a small entity: model 1's pages and texts, model
// 2's lines per bond and day and its page groups, model 3's groupings and its
// bond types in both modes, each read back from the PDF.

#include "FrequenciaFixture.h"

#include "platform/report/Format.h"

#include "reports/employees/reports/FichaFrequenciaComum.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequenciaMod3.h"
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"

namespace fichas_frequencia_test {

using reports_employees::OpcoesFichaFreq2;
using reports_employees::OpcoesFichaFreq3;
using reports_employees::OpcoesFreqIndv;

// Adds what the model 2 test needs. Its day lines are put together in code from a query, the
// options and the holiday table, so the fixture's linhas, which reads the rows of a plain
// statement, can't show them. The other tests fill their options in place.
class FichasFrequencia : public frequencia_fixture::BaseFrequencia
{
protected:
    // Two periods are kept apart here. The base part picks bond 0000123 through its payroll of
    // December 2023, type N, while ini and fim give the days to print. The days may therefore lie
    // in months other than the payroll's, as the tests do with January and February 2024.
    OpcoesFichaFreq2 modelo2(const QDate& ini, const QDate& fim)
    {
        OpcoesFichaFreq2 o;
        o.base = todos();
        o.base.ano = "2023";
        o.base.mes = "12";
        o.base.tipoFolha = "N";
        o.base.matricula = "0000123";
        o.ordem = "1 - Nome";
        o.inicio = ini;
        o.fim = fim;
        return o;
    }
    // The generated lines, one text per line: DATA|ENTMA|RUBRICA|ANO|MES|COMPETENCIA.
    QStringList linhas2(const OpcoesFichaFreq2& o)
    {
        // The options are used twice, once to choose the bonds in the query and again in
        // linhasFichaFreq2 to spread the days, so both calls must receive the same o.
        auto q = std::make_shared<db::Query>(reports_employees::executarConsulta(dm.VADIravid, reports_employees::consultaFichaFreq2(o)));
        auto f = std::make_shared<const reports_employees::TabelaFeriados>(
            reports_employees::TabelaFeriados::ler(dm.VADIravid));
        const report::DataSource d = reports_employees::linhasFichaFreq2(q, o, f);
        QStringList r;
        // Rows are asked for by index from 0 until hasRow refuses, so a source without rows gives
        // an empty list and not an error.
        for (int i = 0; d.hasRow(i); ++i) {
            QStringList l;
            // The bond number comes first, which fixes the positions the test relies on: MATRICULA
            // is field 0, DATA 1, ENTMA 2, RUBRICA 3, ANO 4, MES 5 and COMPETENCIA 6.
            for (const char* c : {"MATRICULA", "DATA", "ENTMA", "RUBRICA", "ANO", "MES", "COMPETENCIA"})
                l << report::formatValue(d.value(i, QString::fromLatin1(c)));
            r << l.join(u'|');
        }
        return r;
    }
};

// Checks the query first and the document after it, with the same options object changed between
// the steps. Each expectation depends on the settings left by the one before.
TEST_F(FichasFrequencia, ModelOneOnePagePerBondPaidTheMonthBefore)
{
    // A null year makes the holiday valid in any year, so it shows on day 25 of the January 2024
    // sheet.
    feriado(1, "25", "01", nullptr, "ANIVERSARIO DA CIDADE");
    OpcoesFreqIndv o;
    o.base = todos();
    o.ano = 2024;
    o.mes = 1;
    o.turnoUnico = true;
    o.feriado = true;
    // January unticked: the bonds paid in December 2023, ordered by name.
    EXPECT_EQ(linhas(reports_employees::consultaFreqIndv(o), {"MATRICULA"}),
              (QStringList{"0000124", "0000125", "0000123"}));
    // With the box ticked the payroll month is the sheet's own, January 2024, where the fixture
    // has a single line, that of 0000123.
    o.compAtual = true;
    EXPECT_EQ(linhas(reports_employees::consultaFreqIndv(o), {"MATRICULA"}), QStringList{"0000123"});
    // Type 2 belongs to 0000125 alone, and that bond was paid only in December 2023, so compAtual
    // has to go back to false for it to be found.
    o.base.vinculos = {2};
    o.compAtual = false;
    EXPECT_EQ(linhas(reports_employees::consultaFreqIndv(o), {"MATRICULA"}), QStringList{"0000125"});

    // Restores both bond types. With type 2 alone and January's payroll nothing would be selected,
    // and the page count below would not be 1.
    o.base = todos();
    o.compAtual = true;
    const report::Document doc = reports_employees::documentoFreqIndv(ctx(), o);
    ASSERT_EQ(doc.pageCount(), 1);
    // Pages are joined with a form feed so that the ordered search can run over the whole text.
    // missingInOrder gives an empty text when nothing is missing.
    const QString t = pdfPages(doc, "ficha_modelo1.pdf").join("\f");
    EXPECT_EQ(reports_fixture::missingInOrder(
                  t, {"FICHA INDIVIDUAL DE FREQUÊNCIA", "Entidade:", "CÂMARA MUNICIPAL DE TESTE", "Competência:",
                      "Janeiro de 2024", "Órgão:", "0000001 SECRETARIA DE ADMINISTRACAO", "Setor:", "0000001 PESSOAL",
                      "Empregado:", "0000123 ZULMIRA LIMA", "CPF:", "529.982.247-25", "Cargo:", "0000001 AUXILIAR",
                      "Admissão:", "01/02/2020", "DIA", "Entrada", "ASSINATURA", "|1", "|25", "ANIVERSARIO DA CIDADE",
                      "|31", "Horas Extras", "Adic. Noturno", "Faltas", "Observações", "Ass. Responsável",
                      "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString());
}

// Follows one options object through the line generator and then the document: first without
// holidays, then with them, then with the page break by month turned off.
TEST_F(FichasFrequencia, ModelTwoLinesPerDayAndPageGroups)
{
    // The description has 21 letters, one more than the 20 that ENTMA and RUBRICA keep. DATA shows
    // it whole, so the expected line ends in U there and in T in the other two fields.
    feriado(1, "01", "02", nullptr, "ABCDEFGHIJKLMNOPQRSTU");
    // Tied to 2023, this holiday must leave 31/01/2024 alone, which the check on line index 1
    // confirms.
    feriado(2, "31", "01", "2023", "SO EM 2023");
    // Both ends count: 30 and 31 January plus 1 and 2 February make four lines, and the month
    // change in the middle makes two groups.
    auto o = modelo2(QDate(2024, 1, 30), QDate(2024, 2, 2));
    EXPECT_EQ(linhas2(o), (QStringList{"0000123|30/01/24 - ter|||2024|01|Janeiro de 2024",
                                       "0000123|31/01/24 - qua|||2024|01|Janeiro de 2024",
                                       "0000123|01/02/24 - qui|||2024|02|Fevereiro de 2024",
                                       "0000123|02/02/24 - sex|||2024|02|Fevereiro de 2024"}));
    o.feriados = true;
    EXPECT_EQ(linhas2(o).at(2), "0000123|ABCDEFGHIJKLMNOPQRSTU|ABCDEFGHIJKLMNOPQRST|ABCDEFGHIJKLMNOPQRST|2024|02|"
                                "Fevereiro de 2024");
    EXPECT_EQ(linhas2(o).at(1), "0000123|31/01/24 - qua|||2024|01|Janeiro de 2024");

    // Two groups, January and February, each on its page; one with the option.
    const auto porComp = reports_employees::documentoFichaFreq2(ctx(), o);
    // The document is optional, so the test must stop here when it is empty; the lines below
    // dereference it.
    ASSERT_TRUE(porComp.has_value());
    EXPECT_EQ(porComp->pageCount(), 2);
    const QStringList paginas = pdfPages(*porComp, "ficha_modelo2.pdf");
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"SISTEMA:", "FOLHA DE PAGAMENTO", "CLIENTE:", "CÂMARA MUNICIPAL DE TESTE",
                               "FICHA DE FREQUÊNCIA INDIVIDUAL", "FUNCIONÁRIO", "0000123", "ZULMIRA LIMA", "CPF:",
                               "Competência:", "Janeiro de 2024", "Manhã", "Tarde", "Extra", "Rubrica", "Data Ponto",
                               "Entrada 1", "Entrada 3", "30/01/24 - ter", "31/01/24 - qua", "Horas Extras"}),
              QString());
    EXPECT_FALSE(paginas[0].contains("01/02/24"));
    EXPECT_TRUE(paginas[1].contains("Fevereiro de 2024"));
    o.semQuebraComp = true;
    o.doisTurnos = true;
    // Section 6 is COMPETENCIA. Without the break by month it holds the whole period instead of a
    // month name, which leaves a single group and so a single page.
    EXPECT_EQ(linhas2(o).at(0).section('|', 6), "30/01/2024 a 02/02/2024");
    const auto umaFicha = reports_employees::documentoFichaFreq2(ctx(), o);
    ASSERT_TRUE(umaFicha.has_value());
    EXPECT_EQ(umaFicha->pageCount(), 1);
    const QString t = pdfPages(*umaFicha, "ficha_modelo2_dois_turnos.pdf").join("\f");
    EXPECT_TRUE(t.contains("30/01/2024 a 02/02/2024"));
    EXPECT_FALSE(t.contains("Entrada 3"));
    // The line break is part of the search: the heading "Extra" must be gone, but "Horas Extras"
    // may stay, and a search for "Extra" alone would match it.
    EXPECT_FALSE(t.contains("Extra\n"));

    // A start after the end gives no line; a selection without bonds gives no document.
    EXPECT_TRUE(linhas2(modelo2(QDate(2024, 2, 2), QDate(2024, 1, 30))).isEmpty());
    auto nenhum = modelo2(QDate(2024, 1, 30), QDate(2024, 2, 2));
    // No payroll line exists for June 2023, so no bond is selected although the day range itself
    // is valid.
    nenhum.base.mes = "06";
    EXPECT_FALSE(reports_employees::documentoFichaFreq2(ctx(), nenhum).has_value());
}

// Runs from the plain query to its groupings and then to the filters. The filters pile up on the
// same options, each narrowing the list further.
TEST_F(FichasFrequencia, ModelThreeGroupingsAndBondTypes)
{
    OpcoesFichaFreq3 o;
    o.base = todos();
    const QStringList cols = {"MATRICULA", "COD_ORG", "COD_FONTE", "CH_ADIC", "JORNADA"};
    // Order is by organ and then by name, so CARLA (0000125) precedes ZULMIRA (0000123) in organ
    // 1. The 10 additional hours of 0000123 raise its 200 to 210, and the null of the others reads
    // as 0.
    EXPECT_EQ(linhas(reports_employees::consultaFichaFreq3(o), cols),
              (QStringList{"0000125|1|0|0|200", "0000123|1|1|10|210", "0000124|2|1|0|200"}));
    // No grouping: still one page per organ, without the grouping band.
    auto doc = reports_employees::documentoFichaFreq3(ctx(), o);
    ASSERT_TRUE(doc.has_value());
    // Organ 1 holds 0000125 and 0000123, organ 2 holds 0000124.
    EXPECT_EQ(doc->pageCount(), 2);
    QStringList p = pdfPages(*doc, "ficha_modelo3.pdf");
    EXPECT_EQ(reports_fixture::missingInOrder(p.join("\f"), {"FICHA DE FREQUÊNCIA", "TOTALIZADORES", "VARIÁVEIS", "HORAS EXTRAS",
                                                            "Matríc.", "Funcionário", "Proj", "0000125",
                                                            "CARLA DIAS", "Cargo-", "AUXILIAR", "0000123", "Observações",
                                                            "0000124", "BRUNO COSTA"}),
              QString());
    EXPECT_FALSE(p.join("\f").contains("Agrupamento por:"));

    // "3 - Fonte" breaks on source and organ: FUNDEB spans two organs.
    o.agrupamento = 3;
    doc = reports_employees::documentoFichaFreq3(ctx(), o);
    ASSERT_TRUE(doc.has_value());
    // The pairs of source and organ are 0 and 1 for 0000125, 1 and 1 for 0000123, 1 and 2 for
    // 0000124: three pages. The source is the bond's own, since the fixture's payroll lines carry
    // source 0.
    EXPECT_EQ(doc->pageCount(), 3);
    p = pdfPages(*doc, "ficha_modelo3_fonte.pdf");
    ASSERT_EQ(p.size(), 3);
    EXPECT_TRUE(p[1].contains("Agrupamento por:"));
    EXPECT_EQ(reports_fixture::missingInOrder(p[1], {"Fonte:", "FUNDEB", "0000123"}), QString());
    EXPECT_EQ(reports_fixture::missingInOrder(p[2], {"Fonte:", "FUNDEB", "0000124"}), QString());

    // The ticked bond types hold in the advanced mode too.
    o.agrupamento = 0;
    o.base.vinculos = {1};
    // Type 1 leaves out 0000125. If advanced mode dropped the ticked types, that bond would come
    // back in the list.
    o.base.avancado = true;
    EXPECT_EQ(linhas(reports_employees::consultaFichaFreq3(o), {"MATRICULA"}), (QStringList{"0000123", "0000124"}));
    // With excluir false the codes are the organs to keep, so of the two type 1 bonds only the one
    // in organ 2 remains.
    o.base.listaOrgao.codigos = {"2"};
    o.base.listaOrgao.excluir = false;
    EXPECT_EQ(linhas(reports_employees::consultaFichaFreq3(o), {"MATRICULA"}), QStringList{"0000124"});
    // Inactive bonds are never listed.
    exec("update VINCULOS_FUNCIONARIO set ATIVO = 'N' where MATRICULA = '0000124'");
    // The organ and type filters had left only 0000124, so making it inactive empties the
    // selection and no document is built.
    EXPECT_FALSE(reports_employees::documentoFichaFreq3(ctx(), o).has_value());
}

} // namespace fichas_frequencia_test
