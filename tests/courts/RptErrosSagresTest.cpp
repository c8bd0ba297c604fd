// The shared error report of the court exports, rendered to PDF and read back: the header
// texts, one kind per page with its heading, each key with its name above its messages, the
// count of each kind; a long name cut in the error list.

#include "ReportsFixture.h"

#include "data/reports/TRptErrosSagresPI.h"

namespace rpt_erros_sagres_test {

using namespace reports_fixture;
using data::reports::TRptErrosSagresPI;

class RptErrosSagres : public BaseRelatorios
{
};

TEST_F(RptErrosSagres, UmTipoPorPaginaComTotal)
{
    data::ErrosExportacao e;
    e.adicionar("ERRO_SETOR", "Erros nos Setores :", "7", "PROTOCOLO", "Preencha campo o Fonte");
    e.adicionar("ERRO_SETOR", "Erros nos Setores :", "7", "PROTOCOLO", "Preencha o código da unidade gestora");
    e.adicionar("ERRO_SETOR", "Erros nos Setores :", "9", "ALMOXARIFADO", "Preencha campo o Fonte");
    e.adicionar("ERRO_FUNCIONARIO", "Erros nos Funcionários :", "0000004", QString(70, u'D'),
                QStringLiteral("Servidor ativo porém sem valores na Folha por favor atualize os dados do Sagres."));
    EXPECT_EQ(e.linhas()[3].descChave.size(), 60);

    const report::Document doc = TRptErrosSagresPI::documento(ctx(), e);
    const QStringList pages = pdfPages(doc, QStringLiteral("erros_sagres.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(missingInOrder(pages[0], {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "SISTEMA:", "ZEVOROZOZE - FOLHA DE PAGAMENTO",
                                        "RELATÓRIO:", "Erros nos Setores :", "7", "PROTOCOLO",
                                        "Preencha campo o Fonte", "Preencha o código da unidade gestora", "9",
                                        "ALMOXARIFADO", "Preencha campo o Fonte", "TOTAL DE ERROS :", "3"}),
              QString());
    EXPECT_TRUE(pages[0].contains("Data/Hora:"));
    EXPECT_TRUE(pages[0].contains("Página 1 de 2"));
    EXPECT_FALSE(pages[0].contains("RELATORIO:"));
    EXPECT_EQ(missingInOrder(pages[1], {"Erros nos Funcionários :", "0000004", QString(60, u'D'), "Servidor ativo porém",
                                        "TOTAL DE ERROS :", "1"}),
              QString());
    EXPECT_FALSE(pages[1].contains(QString(61, u'D')));
}

TEST_F(RptErrosSagres, CabecalhoETituloDeOutraExportacao)
{
    data::ErrosExportacao e;
    e.adicionar("ERRO_CARGO", "Erros nos Cargos :", "12", "AUXILIAR", "Preencha o campo Escolaridade.");
    TRptErrosSagresPI::Cabecalho c;
    c.sistema = QStringLiteral("FOLHA - SIAI");
    const QStringList pages =
        pdfPages(TRptErrosSagresPI::documento(ctx(), e, QStringLiteral("INCONSISTÊNCIAS DA REMESSA"), c),
                 QStringLiteral("erros_outra.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(missingInOrder(pages[0], {"FOLHA - SIAI", "RELATÓRIO:", "INCONSISTÊNCIAS DA REMESSA"}), QString());
}

} // namespace rpt_erros_sagres_test
