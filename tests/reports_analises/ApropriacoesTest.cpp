// The appropriations by employee: the per-employee and analytic statements on a
// small set of headers and movements, both reports read back, and the form.

#include "reports/summaries/Apropriacoes.h"
#include "reports/summaries/reports/AnalisesReports.h"
#include "reports/summaries/reports/TFrmFiltroApropriacoesFunc.h"
#include "reports/summaries/reports/TRptApropriacoesFunc.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace apropriacoes_teste {

class ApropriacoesDb : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
        // ANA (0000001, bank 001): 13th salary in January and February, the
        // February header with two movements; holidays in January and
        // February under another sector in February; a 2025 header.
        cabecalho(1, "0000001", 1, "2026", "01", 1, "1000", "0", "83.33");
        cabecalho(2, "0000001", 1, "2026", "02", 1, "1000", "83.33", "166.66");
        cabecalho(3, "0000001", 4, "2026", "01", 1, "1000", "0", "83.33");
        cabecalho(4, "0000001", 4, "2026", "02", 12, "1000", "83.33", "166.66");
        cabecalho(5, "0000001", 5, "2025", "12", 1, "900", "0", "75");
        movimento(1, 1, "83.33", "0", "0");
        movimento(2, 2, "50", "0", "0");
        movimento(3, 2, "33.33", "10", "5");
        movimento(4, 3, "83.33", "0", "0");
        // BRUNO (0000002, bank 104): 13th salary in February.
        cabecalho(6, "0000002", 1, "2026", "02", 12, "500", "41.67", "83.34");
        movimento(5, 6, "41.67", "0", "0");
    }
    void TearDown() override
    {
        QApplication::processEvents();
        BaseRelatorios::TearDown();
    }

    void cabecalho(int codigo, const char* matricula, int tipo, const char* ano, const char* mes, int setor,
                   const char* rem, const char* antes, const char* depois)
    {
        exec(QStringLiteral("insert into CAB_APR (CODIGO, MATRICULA, CD_TP_CPR, ANO, MES, SALD_ANT_APR, SALD_APR, REM, "
                            "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) select :C, "
                            "VF.MATRICULA, :T, :A, :M, :SA, :S, :R, VF.ORGAO, VF.CD_UNID_ORC, :ST, 0, 0, VF.CARGO, "
                            "VF.VINCULO from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = :MAT"),
             {{"C", codigo}, {"T", tipo}, {"A", ano}, {"M", mes}, {"SA", listagem_fixture::M(antes)},
              {"S", listagem_fixture::M(depois)}, {"R", listagem_fixture::M(rem)}, {"ST", setor}, {"MAT", matricula}});
    }
    void movimento(int codigo, int cabecalho, const char* apr, const char* pg, const char* baixa)
    {
        exec(QStringLiteral("insert into APR (CODIGO, CD_CAB_APR, VLR_APR, VLR_PG, VLR_BAIXA, TIPOFOLHA) "
                            "values (:C, :H, :A, :P, :B, 'N')"),
             {{"C", codigo}, {"H", cabecalho}, {"A", listagem_fixture::M(apr)}, {"P", listagem_fixture::M(pg)},
              {"B", listagem_fixture::M(baixa)}});
    }

    summaries::ParametrosApropriacoes parametros(summaries::TipoApropriacoes tipo)
    {
        summaries::ParametrosApropriacoes p;
        p.tipo = tipo;
        p.ano = QStringLiteral("2026");
        p.mes = QStringLiteral("02");
        p.escolhas.ano = QStringLiteral("2026");
        p.escolhas.vinculos = {3, 23};
        return p;
    }

    // Each line as its chosen columns joined with "|", amounts with two places.
    QStringList ler(const data::CondicaoFiltro& c, const QStringList& colunas)
    {
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [n, v] : c.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList l;
            for (const QString& col : colunas) {
                const db::Value v = q.value(col);
                const bool valor = col.startsWith(u"REM") || col.startsWith(u"SALD") || col.startsWith(u"VLR");
                l << (valor ? v.toCurrency().toString(2) : v.toString());
            }
            r << l.join(u'|');
        }
        return r;
    }
};

TEST_F(ApropriacoesDb, PerEmployeeLinesByTypeAndStructureWithTheTwelveMonths)
{
    using summaries::TipoApropriacoes;
    const QStringList colunas = {"MATRICULA",    "CODIGO",       "CD_SETOR",     "CD_LOTA",  "REM_01",
                                 "REM_02",       "REM_03",       "VLR_APR_02",   "VLR_PG_02", "VLR_BAIXA_02",
                                 "SALD_ANT_APR_02", "SALD_APR_02", "SALD_APR_12"};
    auto p = parametros(TipoApropriacoes::PorFuncionario);
    // ANA's February 13th header has two movements: its own amounts count once.
    // Holidays changed sector in February: two lines. The 2025 header is out.
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(p), colunas),
              QStringList({"0000001|1|1|0|1000.00|1000.00|0.00|83.33|10.00|5.00|83.33|166.66|0.00",
                           "0000001|4|1|0|1000.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00",
                           "0000001|4|12|0|0.00|1000.00|0.00|0.00|0.00|0.00|83.33|166.66|0.00",
                           "0000002|1|12|0|0.00|500.00|0.00|41.67|0.00|0.00|41.67|83.34|0.00"}));

    // A bank, typed or from the advanced list: the bond's bank.
    auto banco = p;
    banco.banco = QStringLiteral("104");
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(banco), {"MATRICULA", "CODIGO"}),
              QStringList({"0000002|1"}));
    auto lista = p;
    lista.escolhas.avancado = true;
    lista.escolhas.listaBanco.codigos = {QStringLiteral("001")};
    lista.escolhas.listaBanco.excluir = false;
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(lista), {"MATRICULA"}).size(), 3);

    // The base selection over the outer columns: a registration, a sector, the bond type.
    auto matricula = p;
    matricula.escolhas.matricula = QStringLiteral("2");
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(matricula), {"MATRICULA"}), QStringList({"0000002"}));
    auto setor = p;
    setor.escolhas.setor = QStringLiteral("12");
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(setor), {"MATRICULA", "CODIGO"}),
              QStringList({"0000001|4", "0000002|1"}));
    auto tipo = p;
    tipo.escolhas.vinculos = {3};
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(tipo), {"MATRICULA"}), QStringList({"0000002"}));
    auto pessoa = p;
    pessoa.escolhas.funcionario = QStringLiteral("1");
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(pessoa), {"MATRICULA"}).size(), 3);

    auto outroAno = p;
    outroAno.ano = QStringLiteral("2025");
    EXPECT_EQ(ler(summaries::consultaApropriacoesFuncionario(outroAno), {"MATRICULA", "CODIGO", "SALD_APR_12"}),
              QStringList({"0000001|5|75.00"}));
}

TEST_F(ApropriacoesDb, AnalyticTotalsOneCompetencePerType)
{
    using summaries::TipoApropriacoes;
    const QStringList colunas = {"DESCRICAO", "MES", "REM", "SALD_ANT_APR", "SALD_APR", "VLR_APR", "VLR_PG", "VLR_BAIXA"};
    auto p = parametros(TipoApropriacoes::Analitico);
    EXPECT_EQ(ler(summaries::consultaApropriacoesAnalitico(p), colunas),
              QStringList({"13º Salário|02|1500.00|125.00|250.00|125.00|10.00|5.00",
                           "Férias|02|1000.00|83.33|166.66|0.00|0.00|0.00"}));
    auto marco = p;
    marco.mes = QStringLiteral("03");
    EXPECT_TRUE(ler(summaries::consultaApropriacoesAnalitico(marco), colunas).isEmpty());
    auto banco = p;
    banco.banco = QStringLiteral("104");
    EXPECT_EQ(ler(summaries::consultaApropriacoesAnalitico(banco), {"DESCRICAO", "REM"}),
              QStringList({"13º Salário|500.00"}));
    auto injetado = p;
    injetado.banco = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(ler(summaries::consultaApropriacoesAnalitico(injetado), {"DESCRICAO"}).isEmpty());
}

TEST_F(ApropriacoesDb, FormAndBothReports)
{
    QStringList registrados;
    for (const auto& e : summaries::reports::analisesFormTable())
        registrados << e.formClass;
    EXPECT_TRUE(registrados.contains(QStringLiteral("TFrmFiltroApropriacoesFunc")));

    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = "202602";
    summaries::reports::TFrmFiltroApropriacoesFunc f(c);
    f.resize(std::min(f.width(), 1366), std::min(f.height(), 768));
    f.show();
    QApplication::processEvents();
    EXPECT_LE(f.frameGeometry().width(), 1366);
    EXPECT_LE(f.frameGeometry().height(), 768);
    EXPECT_FALSE(f.CBMes_ref->isVisible());
    EXPECT_FALSE(f.CBBTIPOFOLHA->isVisible());
    const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
    EXPECT_TRUE(f.grab().save(QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath("apropriacoes_form.png")));

    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f.EAno->setText("2026");
    for (int i = 0; i < f.CLBVinculo->count(); ++i)
        f.CLBVinculo->item(i)->setCheckState(Qt::Checked);
    EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 1u);
    // A page per bond and year.
    const QStringList porFuncionario = pdfPages(docs[0], "apropriacoes_func.pdf");
    ASSERT_EQ(porFuncionario.size(), 2);
    EXPECT_EQ(reports_fixture::missingInOrder(porFuncionario[0],
                                              {"APROPRIAÇÕES POR FUNCIONÁRIO", "MATRICULA", "0000001", "ANA", "ANO",
                                               "2026", "Jan", "Fev", "Dez", "13º Salário", "Saldo Anterior", "Valor Base",
                                               "1.000,00", "1.000,00", "Vlr. Apropriado", "83,33", "83,33", "Vlr. Baixa",
                                               "5,00", "Saldo. Apropriado", "83,33", "166,66", "Férias"}),
              QString());
    EXPECT_TRUE(porFuncionario[1].contains(QStringLiteral("BRUNO")));

    f.CBBORDEM->setCurrentIndex(1);
    EXPECT_TRUE(f.CBMes_ref->isVisible());
    f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText(QStringLiteral("02"), Qt::MatchStartsWith));
    EXPECT_TRUE(f.executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(docs.size(), 2u);
    const QStringList analitico = pdfPages(docs[1], "apropriacoes_analitico.pdf");
    ASSERT_EQ(analitico.size(), 1);
    EXPECT_EQ(reports_fixture::missingInOrder(analitico[0],
                                              {"ANALÍTICO DAS APROPRIAÇÕES", "Competência:", "Fevereiro de 2026",
                                               "Saldo Anterior", "Valor Base", "Vlr. Apropriado", "Vlr. Baixa", "Saldo",
                                               "13º Salário", "125,00", "1.500,00", "125,00", "5,00", "250,00", "Férias",
                                               "Totais", "208,33", "2.500,00", "125,00", "5,00", "416,66"}),
              QString());

    // Nothing in the month: a report without lines.
    f.CBMes_ref->setCurrentIndex(f.CBMes_ref->findText(QStringLiteral("07"), Qt::MatchStartsWith));
    EXPECT_TRUE(f.executarOK());
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_EQ(docs[2].pageCount(), 1);
}

} // namespace apropriacoes_teste
} // namespace
