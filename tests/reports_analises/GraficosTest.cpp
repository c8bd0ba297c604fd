// The payroll charts: the bars of each chart on a small payroll (a debit and a
// credit event, gross and net by organ), 15 bars a page, labels cut at 30, an
// empty selection's page, the refusals; the filter's numbered entries and screen.

#include "reports/summaries/GraficosFolha.h"
#include "reports/summaries/reports/TFrmFiltroRptGraficos.h"
#include "reports/summaries/reports/TRptGraficosEventos.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace graficos_teste {

using listagem_fixture::M;
using summaries::ParametrosGrafico;
using summaries::TipoGrafico;

const QString kNomeLongo = QStringLiteral("NOME DE PESSOA COM MAIS DE TRINTA LETRAS");

class GraficosTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        // Fifteen more bonds of one person paid overtime: with ANA's, sixteen bars.
        listagem_fixture::pessoa(dm.VADIravid, 7, kNomeLongo);
        for (int i = 0; i < 15; ++i) {
            const QByteArray m = QByteArray::number(100 + i).rightJustified(7, '0');
            listagem_fixture::vinculo(dm.VADIravid, {m.constData(), 7, 23, 2, 3, "2020-01-01", "N", "N", "001"});
            dm.VADIravid.execute("update VINCULOS_FUNCIONARIO set CODIGO = :K where MATRICULA = :M",
                                 {{"K", 100 + i}, {"M", QString::fromLatin1(m)}});
            listagem_fixture::linha(dm.VADIravid, m.constData(), 3, "1", "0", QByteArray::number(10 + i).constData());
        }
        dm.commitRetaining();
    }

    static ParametrosGrafico parametros(TipoGrafico t, const char* evento = "")
    {
        ParametrosGrafico p;
        p.tipo = t;
        p.ano = "2026";
        p.mes = "03";
        p.tipoFolha = "N";
        p.tipoFolhaTexto = "N - Folha Normal";
        p.vinculos = {3, 23};
        p.evento = QString::fromLatin1(evento);
        return p;
    }

    static QList<std::pair<QString, sys::Currency>> barras(const report::ChartData& d)
    {
        QList<std::pair<QString, sys::Currency>> l;
        for (qsizetype i = 0; i < d.labels.size(); ++i)
            l.append({d.labels[i], d.values[size_t(i)]});
        return l;
    }
};

TEST_F(GraficosTest, TheBarsOfEachChart)
{
    using B = QList<std::pair<QString, sys::Currency>>;
    struct Caso
    {
        const char* nome;
        ParametrosGrafico p;
        B esperado;
        const char* titulo;
    };
    ParametrosGrafico porOrgao = parametros(TipoGrafico::BrutoPorOrgao);
    porOrgao.orgao = "1";
    porOrgao.setor = "12";
    const Caso casos[] = {
        // A debit event charts the debited amounts.
        {"debit event",
         parametros(TipoGrafico::EventoPorFuncionario, "6"),
         B{{"0000001-ANA", M("203.50")}, {"0000002-BRUNO", M("110")}, {"0000003-CARLA", M("110")},
           {"0000004-DAVI", M("220")}, {"0000006-FABIO", M("132")}},
         "Gráfico de eventos - Competência: Março de 2026  Tipo de Folha: N - Folha Normal  Evento: 6 - "},
        // A credit event the credited ones; zero rows and other payrolls left out.
        {"credit event",
         parametros(TipoGrafico::EventoPorFuncionario, "1"),
         B{{"0000001-ANA", M("1500")}, {"0000003-CARLA", M("1000")}, {"0000004-DAVI", M("2000")},
           {"0000006-FABIO", M("1200")}},
         nullptr},
        {"gross by organ",
         parametros(TipoGrafico::BrutoPorOrgao),
         B{{"1-SECRETARIA DE ADMINISTRACAO", M("4050")}, {"2-SECRETARIA DE SAUDE", M("2255")}},
         "Bruto por Órgão - Competência: Março de 2026 - Tipo de Folha: N - Folha Normal"},
        // Only the events that count for net pay.
        {"net by organ",
         parametros(TipoGrafico::LiquidoPorOrgao),
         B{{"1-SECRETARIA DE ADMINISTRACAO", M("3274.50")}, {"2-SECRETARIA DE SAUDE", M("2035")}},
         "Líquido por Órgão - Competência: Março de 2026 - Tipo de Folha: N - Folha Normal"},
        // BRUNO's debits only in sector 12.
        {"organ and sector chosen", porOrgao, B{{"1-SECRETARIA DE ADMINISTRACAO", M("0")}}, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const report::ChartData d = summaries::dadosGrafico(ctx(), c.p);
        EXPECT_EQ(barras(d), c.esperado);
        if (c.titulo) {
            EXPECT_EQ(d.title, QString::fromUtf8(c.titulo) + c.p.eventoNome);
        }
        EXPECT_EQ(d.barsPerPage, 15);
    }
}

TEST_F(GraficosTest, SixteenBarsOnTwoPagesAndAnEmptyChartsPage)
{
    const report::ChartData d = summaries::dadosGrafico(ctx(), parametros(TipoGrafico::EventoPorFuncionario, "3"));
    ASSERT_EQ(d.labels.size(), 16);
    EXPECT_EQ(d.labels[1], (QStringLiteral("0000100-") + kNomeLongo).left(30)) << "labels cut at 30";
    EXPECT_EQ(d.labels[1].size(), 30);
    const report::EntityInfo e = data::entidadeRelatorio(ctx(), true);
    const report::Document doc = summaries::reports::TRptGraficosEventos::documento(e, d);
    EXPECT_EQ(doc.pageCount(), 2);
    const QStringList paginas = pdfPages(doc, "graficos.pdf");
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains("GRÁFICOS DA FOLHA DE PAGAMENTO"));
    EXPECT_TRUE(paginas[1].contains("GRÁFICOS DA FOLHA DE PAGAMENTO"));

    // No payroll type: nothing matches, one page with an empty chart.
    ParametrosGrafico vazio = parametros(TipoGrafico::BrutoPorOrgao);
    vazio.tipoFolha.clear();
    const report::ChartData nada = summaries::dadosGrafico(ctx(), vazio);
    EXPECT_TRUE(nada.labels.isEmpty());
    EXPECT_EQ(summaries::reports::TRptGraficosEventos::documento(e, nada).pageCount(), 1);
}

TEST_F(GraficosTest, RefusalsAndTheFilter)
{
    for (const auto& [p, mensagem] :
         {std::pair{parametros(TipoGrafico::EventoPorFuncionario), "Selecione um evento"},
          std::pair{[&] {
                        auto p = parametros(TipoGrafico::BrutoPorOrgao);
                        p.vinculos.clear();
                        return p;
                    }(),
                    "Selecione pelo menos um tipo de vínculo."}}) {
        try {
            summaries::dadosGrafico(ctx(), p);
            ADD_FAILURE() << mensagem;
        } catch (const summaries::GraficoRecusado& e) {
            EXPECT_EQ(e.mensagem, QString::fromUtf8(mensagem));
        }
    }

    // Numbered entries: the organ by its number, an unknown number refused.
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env = env;
    c.comp_aberta = "202603";
    summaries::reports::TFrmFiltroRptGraficos f(c);
    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), "Gráficos da folha de pagamento");
    EXPECT_TRUE(f.numerado());
    EXPECT_TRUE(f.ENumOrg->isVisible());
    EXPECT_FALSE(f.EOrg->isVisible());
    EXPECT_EQ(f.EAno->text(), "2026");
    EXPECT_EQ(f.CBMes_ref->currentText(), "03 - Março");
    EXPECT_EQ(f.CBBMov->currentIndex(), -1);
    EXPECT_EQ(f.CLBVinculo->count(), 2);
    f.resize(f.sizeHint().boundedTo(QSize(1366, 768)));
    QStringList atalhos;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())));
        }
        const QString t = qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                          : qobject_cast<QLabel*>(w)    ? qobject_cast<QLabel*>(w)->text()
                                                        : QString();
        if (const qsizetype a = t.indexOf(u'&'); a >= 0 && a + 1 < t.size())
            atalhos << t.mid(a + 1, 1).toLower();
    }
    EXPECT_EQ(atalhos.size(), QSet<QString>(atalhos.begin(), atalhos.end()).size()) << atalhos.join(',').toStdString();
    if (const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT"); !dir.isEmpty())
        f.grab().save(dir + "/TFrmFiltroRptGraficos.png");

    f.CBBMov->setCurrentIndex(f.CBBMov->findText("N", Qt::MatchStartsWith));
    f.CBBTipoGraf->setCurrentIndex(2);
    f.ENumOrg->setText("02");
    EXPECT_EQ(f.EOrg->text(), "2");
    EXPECT_EQ(f.LOrgao->text(), "SECRETARIA DE SAUDE");
    f.EFunc->setText("4");
    emit f.EFunc->editingFinished();
    EXPECT_EQ(f.EFunc->text(), "0000004");
    ASSERT_TRUE(f.executarOK());
    ASSERT_EQ(docs.size(), 1u);

    mensagens.textos.clear();
    f.ENumOrg->setText("99");
    EXPECT_EQ(f.EOrg->text(), QString());
    EXPECT_FALSE(f.executarOK());
    EXPECT_EQ(docs.size(), 1u) << "an unknown organ number charts nothing";
    EXPECT_EQ(mensagens.textos, QStringList{"O órgão informado não existe ou não está acessível"});
    f.ENumOrg->clear();
    EXPECT_TRUE(f.executarOK());
    EXPECT_EQ(docs.size(), 2u);
    // The selector follows the checks.
    f.CLBVinculo->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.ComboBox1->currentIndex(), -1);
    f.CLBVinculo->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(f.ComboBox1->currentIndex(), 1);
    mensagens.textos.clear();
    EXPECT_FALSE(f.executarOK());
    EXPECT_EQ(mensagens.textos, QStringList{"Selecione pelo menos um tipo de vínculo."});
}

} // namespace graficos_teste
} // namespace
