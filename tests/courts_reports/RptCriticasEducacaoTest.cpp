// The critique reports of the education exports rendered to PDF and read back: the SIOPE
// findings in the shared error report under their title, and the Anexo 27 report under the
// first entity's name; one kind per page with its count; the first page drawn.

#include "ReportsFixture.h"

#include "courts/GeracaoSiope.h"
#include "courts/reports/TrptCriticasAnexo27.h"
#include "data/reports/TRptErrosSagresPI.h"

namespace rpt_criticas_educacao_test {

using namespace reports_fixture;

class RptCriticasEducacao : public BaseRelatorios
{
protected:
    data::ErrosExportacao erros()
    {
        data::ErrosExportacao e;
        e.adicionar("ERRO_LOTACAO", "Erros nas Lotações:", "3", "SEM ESCOLA", "Lotação sem associação com SIOPE.");
        e.adicionar("ERRO_LOTACAO", "Erros nas Lotações:", "4", "CURTA", "Código da escola inválido.");
        e.adicionar("ERRO_FUNCIONARIO", "Erros nos Funcionários :", "0000002", "BRUNO LIMA",
                    "Fonte não informada na competência 2018/02");
        return e;
    }
    // Some ink on the page: the image is not blank.
    static bool desenhada(const QImage& img)
    {
        int escuros = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                escuros += qGray(img.pixel(x, y)) < 128;
        return escuros > 500;
    }
};

TEST_F(RptCriticasEducacao, Siope)
{
    const report::Document doc =
        data::reports::TRptErrosSagresPI::documento(ctx(), erros(), courts::siope::kTituloCriticas);
    const QStringList pages = pdfPages(doc, QStringLiteral("siope_criticas.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(missingInOrder(pages[0], {"CÂMARA MUNICIPAL DE TESTE", "RELATÓRIO DE INCONSISTÊNCIAS DO SIOPE",
                                        "Erros nas Lotações:", "3", "SEM ESCOLA", "Lotação sem associação com SIOPE.",
                                        "4", "CURTA", "Código da escola inválido.", "TOTAL DE ERROS :", "2"}),
              QString());
    EXPECT_TRUE(pages[0].contains("Página 1 de 2"));
    EXPECT_EQ(missingInOrder(pages[1], {"Erros nos Funcionários :", "0000002", "BRUNO LIMA",
                                        "Fonte não informada na competência 2018/02", "TOTAL DE ERROS :", "1"}),
              QString());
    const QImage p1 = report::renderPage(doc, 0, 80);
    EXPECT_GT(p1.height(), p1.width()); // portrait
    EXPECT_TRUE(desenhada(p1));
}

TEST_F(RptCriticasEducacao, Anexo27UnderTheFirstEntity)
{
    exec("update ENTIDADE set ENT_PADRAO = 'N'");
    const report::Document doc = courts::reports::TrptCriticasAnexo27::documento(ctx(), erros());
    const QStringList pages = pdfPages(doc, QStringLiteral("anexo27_criticas.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(missingInOrder(pages[0], {"CÂMARA MUNICIPAL DE TESTE", "RELATÓRIO DE INCONSISTÊNCIAS DO ANEXO 27",
                                        "Erros nas Lotações:", "TOTAL DE ERROS :", "2"}),
              QString());
    EXPECT_TRUE(pages[1].contains("Página 2 de 2"));
    EXPECT_TRUE(desenhada(report::renderPage(doc, 0, 80)));
}

} // namespace rpt_criticas_educacao_test
