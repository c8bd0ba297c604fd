// The salary listing read back from its PDF: one competence group per month with a
// page break after it; each grouping with its title (three lines for the combined
// one) and totals; no grouping with only the inner totals; a salary below one
// printed ",50"; the filter band with its defaults and bond types.

#include "reports/listings/reports/TRptSalFunc.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <gtest/gtest.h>

namespace {
namespace rptsalfunc_teste {

using listings::reports::OpcoesSalFunc;
using listings::reports::RegistrosSalFunc;
using listings::reports::TRptSalFunc;
using reports_fixture::missingInOrder;

class SalFuncTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::estrutura(dm.VADIravid);
        exec("update FONTE set NOME = 'TESOURO' where CODIGO = 0");
        exec("update LOTACAO set NOME = 'SEDE' where CODIGO = 0");
    }

    // Two competences; ANA and BRUNO in organ 1 (sectors 1 and 12), CARLA in organ 2.
    static report::DataSource linhas()
    {
        report::DataSource d({"MATRICULA", "NOME", "DAT_ADMISS", "CPF", "COMP", "VL_TOTAL", "CD_ORGAO", "CD_FONTE",
                              "CD_SETOR", "CD_LOTA"});
        const auto M = listagem_fixture::M;
        for (const char* comp : {"202602", "202603"}) {
            d.appendRow({QString("0000001"), QString("ANA"), QDate(2020, 1, 10), QString("00000000001"), QString(comp),
                         M("1500"), std::int64_t(1), std::int64_t(0), std::int64_t(1), std::int64_t(0)});
            d.appendRow({QString("0000002"), QString("BRUNO"), QDate(2021, 6, 1), QString("00000000002"), QString(comp),
                         M("0.5"), std::int64_t(1), std::int64_t(0), std::int64_t(12), std::int64_t(0)});
            d.appendRow({QString("0000003"), QString("CARLA"), QDate(2022, 3, 15), QString("00000000003"),
                         QString(comp), M("2000"), std::int64_t(2), std::int64_t(0), std::int64_t(3), std::int64_t(0)});
        }
        return d;
    }

    QStringList paginas(const OpcoesSalFunc& o, const QString& nome)
    {
        const RegistrosSalFunc reg = RegistrosSalFunc::ler(dm.VADIravid, o);
        const report::Document doc =
            report::layout(TRptSalFunc::definicao(o, reg, data::entidadeRelatorio(ctx(), false)), linhas());
        return pdfPages(doc, nome);
    }
};

TEST_F(SalFuncTest, EachGroupingWithItsTitleAndTotals)
{
    struct Caso
    {
        const char* campo;
        QStringList ordem; // on the first page
    };
    const Caso casos[] = {
        {"CD_ORGAO",
         {"Órgão:", "1 - SECRETARIA DE ADMINISTRACAO", "Matrícula", "ANA", "1.500,00", "BRUNO", ",50",
          "Total de Vínculos :", "2", "Valor Total:", "1.500,50", "Órgão:", "2 - SECRETARIA DE SAUDE", "CARLA",
          "Total de Vínculos :", "1", "Total de Vínculos Geral :", "3", "Valor Geral:", "3.500,50"}},
        {"CD_SETOR",
         {"Setor:", "1 - PESSOAL", "ANA", "Valor Total:", "1.500,00", "Setor:", "12 - COMPRAS", "BRUNO", "Valor Total:",
          "0,50", "Setor:", "3 - POSTO DE SAUDE", "CARLA", "Valor Geral:", "3.500,50"}},
        {"CD_FONTE", {"Fonte:", "0 - TESOURO", "ANA", "BRUNO", "CARLA", "Total de Vínculos :", "3"}},
        {"CD_LOTA", {"Lotação:", "0 - SEDE", "ANA", "CARLA", "Valor Total:", "3.500,50"}},
        {"CD_ORGAO;CD_SETOR;CD_LOTA",
         {"Órg./Set./Lot.:", "1 - SECRETARIA DE ADMINISTRACAO", "1 - PESSOAL", "0 - SEDE", "ANA", "Órg./Set./Lot.:",
          "1 - SECRETARIA DE ADMINISTRACAO", "12 - COMPRAS", "0 - SEDE", "BRUNO", "Órg./Set./Lot.:",
          "2 - SECRETARIA DE SAUDE", "3 - POSTO DE SAUDE", "CARLA", "Valor Geral:"}},
    };
    for (const Caso& c : casos) {
        OpcoesSalFunc o;
        o.campoAgrupamento = c.campo;
        o.tipoFolha = "N-Normal";
        const QStringList p = paginas(o, QStringLiteral("salfunc-%1.pdf").arg(QString(c.campo).left(8)));
        ASSERT_EQ(p.size(), 2) << c.campo << ": one page per competence";
        EXPECT_EQ(missingInOrder(p[0], QStringList{"FUNCIONÁRIOS/SALÁRIO", "Competência:", "Fevereiro de 2026",
                                                   "Tipo de Folha:", "N-Normal"}
                                           + c.ordem),
                  "")
            << c.campo << "\n" << p[0].toStdString();
        EXPECT_TRUE(p[1].contains("Março de 2026"));
    }
}

TEST_F(SalFuncTest, WithoutGroupingOnlyTheInnerTotalsAndTheFilterBand)
{
    OpcoesSalFunc o;
    o.filtro = true;
    o.orgao = "SECRETARIA DE ADMINISTRACAO";
    o.vinculos = {3, 23};
    o.sal1 = listagem_fixture::M("0.5");
    o.sal2 = listagem_fixture::M("2000");
    o.tipoSalario = "1 - Salário Bruto";
    const QStringList p = paginas(o, QStringLiteral("salfunc-sem.pdf"));
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(missingInOrder(p[0], {"FILTROS:", "ÓRGÃO:", "SECRETARIA DE ADMINISTRACAO", "FONTE:", "TODAS", "DEPTO:",
                                    "TODOS", "LOTAÇÃO:", "TODAS", "VÍNCULOS:", "3-ESTATUTARIO", "23-CELETISTA",
                                    "SALÁRIO MÍNIMO: 0,50", "SALÁRIO MÁXIMO: 2.000,00", "TIPO DE SALÁRIO",
                                    "1 - Salário Bruto", "ANA", "BRUNO", ",50", "CARLA", "Total de Vínculos :", "3",
                                    "Valor Total:", "3.500,50"}),
              "")
        << p[0].toStdString();
    for (const QString& t : p) {
        EXPECT_FALSE(t.contains("Geral")) << t.toStdString();
        EXPECT_FALSE(t.contains("Órgão:"));
    }
    EXPECT_FALSE(p[1].contains("FILTROS:")) << "the filter band prints once";
    EXPECT_FALSE(reports_fixture::lineWith(p[0], "BRUNO").contains("0,50")) << "a salary below one has no leading zero";

}

} // namespace rptsalfunc_teste
} // namespace
