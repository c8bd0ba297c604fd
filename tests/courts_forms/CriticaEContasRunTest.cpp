// The e-Contas critique as the form runs it: with findings the error report under its title and
// nothing generated; without, the critique-only message, or the generation allowed to go on.

#include "ReportsFixture.h"

#include "courts/forms/CriticaEContasRun.h"
#include "courts/MontantesEContas.h"

namespace critica_econtas_run_test {

using namespace reports_fixture;

struct SemAndamento : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

class CriticaEContasRun : public BaseRelatorios
{
protected:
    data::ErrosExportacao erros;
    SemAndamento andamento;
    std::vector<report::Document> mostrados;

    bool executar(bool soRelatorio)
    {
        const courts::econtas::PeriodoCritica p{QStringLiteral("2016"), courts::econtas::mesesQuadrimestre("402"), false};
        return courts::forms::executarCriticaEContas(ctx(), p, soRelatorio, erros, andamento,
                                                     [this](const report::Document& d) { mostrados.push_back(d); });
    }
};

TEST_F(CriticaEContasRun, SemInconsistencias)
{
    exec("delete from PROVENTOS");
    EXPECT_FALSE(executar(true));
    EXPECT_EQ(mensagens.textos, QStringList({"Não foram encontradas inconsistências."}));
    EXPECT_TRUE(mostrados.empty());
    mensagens.textos.clear();
    EXPECT_TRUE(executar(false));
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_TRUE(mostrados.empty());
}

TEST_F(CriticaEContasRun, ComInconsistenciasMostraORelatorio)
{
    exec("delete from PROVENTOS");
    exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
         "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, ORDEM) "
         "values (7, 'GRATIFICACAO', '+', 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'GR', 'S', 'N', 'N', 'S', 'N', "
         "'O', '001')");
    for (bool soRelatorio : {true, false}) {
        mostrados.clear();
        EXPECT_FALSE(executar(soRelatorio));
        EXPECT_TRUE(mensagens.textos.isEmpty());
        ASSERT_EQ(mostrados.size(), 1u);
    }
    const QStringList pages = pdfPages(mostrados.front(), QStringLiteral("econtas_inconsistencias.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(missingInOrder(pages[0], {"RELATÓRIO:", "Relatório de inconsistências do E-Contas",
                                        "Inconsistências referentes aos Eventos :", "7", "GRATIFICACAO",
                                        "Preencha o campos Gratificação,Outras Remunerações ou marque salário base.",
                                        "TOTAL DE ERROS :", "1"}),
              QString());
}

} // namespace critica_econtas_run_test
