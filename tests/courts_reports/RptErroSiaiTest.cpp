// The SIAI-RN error report rendered to PDF and read back: the system's name after "CLIENTE:"
// and "SISTEMA:", its title, one kind per page with its count.

#include "ReportsFixture.h"

#include "courts/reports/TrptErroSiai.h"

namespace rpt_erro_siai_test {

using namespace reports_fixture;
using courts::reports::TrptErroSiai;

class RptErroSiai : public BaseRelatorios
{
};

TEST_F(RptErroSiai, CabecalhoDoSiai)
{
    data::ErrosExportacao e;
    e.adicionar("ERRO_FUNCIONARIO", "Erros nos Funcionários :", "0000002", "JOÃO PENSIONISTA", "Preencha o campo Banco.");
    e.adicionar("ERRO_FUNCIONARIO", "Erros nos Funcionários :", "0000002", "JOÃO PENSIONISTA", "CPF Inválido.");
    e.adicionar("ERRO_UG", "Erros Unidade Gestora :", "1", "", "Preencha a Unidade Gestora SIAI no Cadastro de COnfigurações.");
    const report::Report r = TrptErroSiai::definicao();
    EXPECT_EQ(r.title, QStringLiteral("Relatórios de Erros do SIAI"));
    const QStringList pages = pdfPages(TrptErroSiai::documento(e), QStringLiteral("erro_siai.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(missingInOrder(pages[0], {"CLIENTE:", "DODUDI - FOLHA DE PAGAMENTO", "SISTEMA:", "DODUDI - FOLHA DE PAGAMENTO",
                                        "RELATÓRIO:", "RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA", "Erros nos Funcionários :",
                                        "0000002", "JOÃO PENSIONISTA", "Preencha o campo Banco.", "CPF Inválido.",
                                        "TOTAL DE ERROS :", "2"}),
              QString());
    EXPECT_TRUE(pages[0].contains("Data/Hora:"));
    EXPECT_TRUE(pages[0].contains("Página 1 de 2"));
    EXPECT_FALSE(pages[0].contains("CÂMARA MUNICIPAL DE TESTE")); // not the entity's name
    EXPECT_EQ(missingInOrder(pages[1], {"DODUDI - FOLHA DE PAGAMENTO", "Erros Unidade Gestora :", "1",
                                        "Preencha a Unidade Gestora SIAI", "TOTAL DE ERROS :", "1"}),
              QString());
}

} // namespace rpt_erro_siai_test
