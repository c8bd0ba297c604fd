// The e-Contas reports rendered to PDF and read back: the generation summary (groups of one
// record type, the heading of a type without its own, lines broken at CR, the lines streamed)
// and the critique report of employee situations (situations read for all bonds, the post list
// on its own page, the filter lines and the bond types three to a line).

#include "ReportsFixture.h"

#include "courts/reports/TRptCriticasEContas.h"
#include "courts/reports/TRptEContas.h"

namespace rpt_econtas_test {

using namespace reports_fixture;
using courts::econtas::reports::LinhaResumo;
using courts::econtas::reports::TRptCriticasEContas;
using courts::econtas::reports::TRptEContas;

class RptEContas : public BaseRelatorios
{
};

TEST_F(RptEContas, TitulosDosGrupos)
{
    const struct
    {
        const char* tipo;
        const char* anterior;
        const char* titulo;
    } casos[] = {{"010", "", "Unidade Gestora"},       {"020", "x", "Unidade Orçamentária"},
                 {"030", "", "Lotaciograma"},          {"040", "", "Funcionário"},
                 {"041", "", "Pagamentos"},            {"042", "Pagamentos", "Diárias"},
                 {"043", "", "Detalhamento das gratificações"}, {"050", "Pagamentos", "Pagamentos"},
                 {"xyz", "Funcionário", "Funcionário"}};
    for (const auto& c : casos)
        EXPECT_EQ(TRptEContas::titulo(QString::fromLatin1(c.tipo), QString::fromUtf8(c.anterior)), QString::fromUtf8(c.titulo))
            << c.tipo;
}

TEST_F(RptEContas, ResumoDaGeracao)
{
    const std::vector<LinhaResumo> linhas{
        {"010", "1 - PREFEITURA Cód. EContas: 55"},
        {"040", "Matricula   : 1 Nome: ANA\rNascimento  : 01/01/1980"},
        {"041", "Tipo Pagto.     :1 - MENSAL\rRem Base        :   1.000,00"},
        {"040", "Matricula   : 2 Nome: BRUNO\rNascimento  : 02/02/1982"},
        {"041", "Tipo Pagto.     :1 - MENSAL\rRem Base        :   2.000,00"},
        {"042", "Dta. Pag    : 10/05/2016 Vl. Diária  : 000000015050"},
    };
    size_t lidas = 0;
    const report::Document doc = TRptEContas::documento(
        ctx(),
        [&](LinhaResumo& l) {
            if (lidas == linhas.size())
                return false;
            l = linhas[lidas++];
            return true;
        },
        int(linhas.size()));
    const QStringList pages = pdfPages(doc, QStringLiteral("econtas_resumo.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(missingInOrder(pages[0], {"CLIENTE:", "CÂMARA MUNICIPAL DE TESTE", "SISTEMA:", "FOLHA DE PAGAMENTO",
                                        "RELATÓRIO:", "RELATÓRIO CONSOLIDADO DA GERAÇÃO DO ECONTAS", "Unidade Gestora",
                                        "1 - PREFEITURA", "Funcionário", "Nome: ANA", "Nascimento", "01/01/1980",
                                        "Pagamentos", "Rem Base", "1.000,00", "Funcionário", "Nome: BRUNO", "Pagamentos",
                                        "2.000,00", "Diárias", "Vl. Diária", "000000015050"}),
              QString());
    EXPECT_TRUE(pages[0].contains("Página 1 de 1"));
    // A CR breaks the line: the birth date is not on the name's line.
    for (const QString& l : pages[0].split(u'\n')) {
        if (l.contains("Nome: ANA")) {
            EXPECT_FALSE(l.contains("Nascimento")) << l.toStdString();
        }
    }
}

TEST_F(RptEContas, MemoriaPlanaEmMilLinhas)
{
    int n = 0;
    const report::DataSource d = TRptEContas::dados([&](LinhaResumo& l) {
        if (n == 3000)
            return false;
        l = {n % 3 == 0 ? "040" : "041", QStringLiteral("linha %1").arg(n)};
        ++n;
        return true;
    });
    const report::Document doc = report::layout(TRptEContas::definicao({}), d);
    EXPECT_GT(doc.pageCount(), 10);
    EXPECT_LT(d.peakHeldRows(), 100);
}

TEST_F(RptEContas, CriticasDeSituacoes)
{
    exec("insert into SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'ATIVO')");
    // Bond 1: situation and process; bond 2: a situation code without its row; bond 3: none.
    exec("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
         "(1, '0000001', 1, '123/2016')");
    exec("insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
         "(2, '0000002', 0, '999/2016')");
    // Seven types; the last one's code and name pass 35 characters.
    const std::pair<int, const char*> tipos[] = {{11, "EFETIVO"},    {12, "COMISSIONADO"}, {13, "TEMPORARIO"},
                                                 {15, "ESTAGIARIO"}, {16, "ELETIVO"},      {17, "PENSIONISTA"},
                                                 {123456, "CONTRATADO PRAZO DETERMINADO X"}};
    for (const auto& [codigo, nome] : tipos)
        exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', '2', 1)",
             {{"C", codigo}, {"N", QString::fromLatin1(nome)}});
    exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
         "VINCULO_DIRF) values (30, 'NAO ESCOLHIDO', '1', 'S', '10', 'S', 1, 'N', '2', 1)");

    courts::econtas::reports::OpcoesCriticas o;
    o.vinculos = {11, 12, 13, 15, 16, 17, 123456};
    o.filtros = {QStringLiteral("Ano: 2016"), QStringLiteral("Mês: 05 - MAIO")};
    const std::vector<courts::econtas::reports::VinculoCritica> v{
        {"0000001", "ANA MARIA", "12 - AUXILIAR", "EFETIVO"},
        {"0000002", "BRUNO LIMA", "12 - AUXILIAR", "EFETIVO"},
        {"0000003", "CARLA DIAS", "13 - VIGIA", "TEMPORARIO"}};
    const std::vector<courts::econtas::reports::CargoCritica> c{
        {"12", "AUXILIAR", "20 - COMISSIONADO", "5", "LEI 1", QDate(2010, 1, 2)}, {"13", "VIGIA", "", "", "", QDate()}};

    const QStringList linhas = TRptCriticasEContas::linhasVinculos(ctx(), o.vinculos);
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], " " + QString("11-EFETIVO").leftJustified(35) + " " + QString("12-COMISSIONADO").leftJustified(35)
                             + " " + QString("13-TEMPORARIO").leftJustified(35));
    EXPECT_EQ(linhas[1].mid(72), " " + QString("17-PENSIONISTA").leftJustified(35));
    EXPECT_EQ(linhas[2], " 123456-CONTRATADO PRAZO DETERMINADO");
    EXPECT_EQ(TRptCriticasEContas::linhasVinculos(ctx(), {}).size(), 3); // all eight types

    const QStringList pages =
        pdfPages(TRptCriticasEContas::documento(ctx(), v, c, o), QStringLiteral("econtas_criticas.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(missingInOrder(pages[0], {"CLIENTE:", "FOLHA DE PAGAMENTO", "SISTEMA:", "FOLHA DE PAGAMENTO", "RELATÓRIO:",
                                        "CRÍTICAS DO ECONTAS", "Matrícula", "Nome", "Cargo", "Vínculo", "Sit. Funcional",
                                        "Nº Processo", "0000001", "ANA MARIA", "1 - ATIVO", "123/2016", "0000002",
                                        "BRUNO LIMA", "0000003", "CARLA DIAS", "Total de Registros:", "3",
                                        "CÂMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString());
    EXPECT_FALSE(pages[0].contains("999/2016")); // a situation without its row shows blanks
    EXPECT_FALSE(pages[0].contains("CLIENTE: CÂMARA"));
    EXPECT_EQ(missingInOrder(pages[1], {"Código", "Cargo", "Tipo de Cargo", "Qtd. Vagas", "Nº do Ato", "Data", "12",
                                        "AUXILIAR", "20 - COMISSIONADO", "5", "LEI 1", "02/01/2010", "13", "VIGIA",
                                        "Total de Registros:", "2", "Filtros:", "Ano: 2016", "Mês: 05 - MAIO",
                                        "VÍNCULOS:", "11-EFETIVO", "12-COMISSIONADO", "13-TEMPORARIO", "17-PENSIONISTA",
                                        "123456-CONTRATADO PRAZO DETERMINADO"}),
              QString());
    EXPECT_FALSE(pages[1].contains("NAO ESCOLHIDO"));
    EXPECT_FALSE(pages[1].contains("DETERMINADO X"));
}

} // namespace rpt_econtas_test
