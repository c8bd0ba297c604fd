// The central payroll filter as the program attaches its reports: the listing by
// posting and the general summary of its modes "FOLHA_LOTACAO" and "RESFOLHA", and the
// GPS by organ and sector through its opener bound to no menu entry, over the small
// March 2026 payroll (organ 1: ANA, BRUNO, CARLA, FABIO; organ 2: DAVI).

#include "AppTestDoubles.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"

#include "app/CommandTable.h"
#include "app/FolhaCentralApp.h"
#include "app/FormRegistry.h"
#include "app/TfFolha.h"
#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace folha_central_relatorios_test {

using listings::ModoFolhaCentral;
using listings::reports::TFrmFiltroRptFolha;

class FolhaCentralRelatorios : public reports_fixture::BaseRelatorios
{
protected:
    app::Session sessao;
    app_test::InMemoryRightsStore direitos;
    app_test::RecordingSink sink;
    app::FormRegistry registro;
    std::unique_ptr<app::TfFolha> janela;
    std::vector<report::Document> mostrados;

    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        // Bond type 23 pays the general scheme's employer share and RAT.
        dm.VADIravid.execute("update VINCULOS set DESC_PTR = 'S', DESC_RAT = 'S'");
        dm.commitRetaining();
        sessao.NOME_U = QStringLiteral("MARIA");
        app::TfFolhaServices s;
        s.direitos = &direitos;
        s.mensagens = &sink;
        s.formularios = &registro;
        s.raizInstalacao = root.path();
        janela = std::make_unique<app::TfFolha>(sessao, s);
    }
    void TearDown() override
    {
        janela.reset();
        BaseRelatorios::TearDown();
    }

    listings::reports::FolhaCentralContext contexto()
    {
        listings::reports::FolhaCentralContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202603");
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                mensagens.textos << QString::fromUtf8(x.what());
            }
        };
        return c;
    }
    app::MostrarFolhaCentral guardar()
    {
        return [this](const report::Document& d, QWidget*) { mostrados.push_back(d); };
    }

    // The filter in a mode with the program's reports, on the normal payroll of March 2026.
    std::unique_ptr<TFrmFiltroRptFolha> abrir(ModoFolhaCentral modo)
    {
        listings::reports::FolhaCentralContext c = contexto();
        app::anexarRelatoriosFolhaCentral(c, QStringLiteral("MARIA"), guardar());
        auto f = std::make_unique<TFrmFiltroRptFolha>(c, modo);
        escolherFolhaNormal(*f);
        return f;
    }
    static void escolherFolhaNormal(TFrmFiltroRptFolha& f)
    {
        f.CBBMov->setCurrentIndex(f.CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    }
    QString pdf(const char* nome) { return pdfPages(mostrados.back(), QString::fromLatin1(nome)).join(u'\f'); }
};

TEST_F(FolhaCentralRelatorios, ListingByPostingAndGeneralSummaryPrintFromTheirModes)
{
    auto lotacao = abrir(ModoFolhaCentral::FolhaLotacao);
    lotacao->CBDadosFiltro->setChecked(true);
    ASSERT_TRUE(lotacao->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(mostrados.size(), 1u);
    const QString l = pdf("folha_lotacao.pdf");
    EXPECT_TRUE(l.contains(QStringLiteral("FOLHA DE PAGAMENTO - POR LOTAÇÃO"))) << l.toStdString();
    for (const char* nome : {"ANA", "BRUNO", "CARLA", "DAVI", "FABIO", "SALARIO BASE", "EMPRESTIMO"})
        EXPECT_TRUE(l.contains(QString::fromLatin1(nome))) << nome;
    // Events outside the net pay are not listed; "Dados do filtro" prints the selection.
    EXPECT_FALSE(l.contains(QStringLiteral("DESCONTO FORA DO LIQUIDO")));
    EXPECT_TRUE(l.contains(QStringLiteral("LOTAÇÃO:"))) << l.toStdString();

    auto geral = abrir(ModoFolhaCentral::ResFolha);
    ASSERT_TRUE(geral->executarOK()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(mostrados.size(), 2u);
    const QString g = pdf("resumo_geral.pdf");
    // The base salaries of ANA, CARLA, DAVI and FABIO; the INSS of all five.
    EXPECT_TRUE(reports_fixture::lineWith(g, QStringLiteral("SALARIO BASE")).contains(QStringLiteral("5.700,00")))
        << g.toStdString();
    EXPECT_TRUE(reports_fixture::lineWith(g, QStringLiteral("INSS")).contains(QStringLiteral("775,50")))
        << g.toStdString();
    // F10 "001" and 50: half of every amount.
    std::vector<QString> respostas{QStringLiteral("001"), QStringLiteral("50")};
    geral->perguntar = [&](const QString&, const QString&, const QString&) -> std::optional<QString> {
        const QString r = respostas.front();
        respostas.erase(respostas.begin());
        return r;
    };
    geral->operacoesAdicionais();
    ASSERT_TRUE(geral->executarOK());
    EXPECT_TRUE(reports_fixture::lineWith(pdf("resumo_geral_50.pdf"), QStringLiteral("SALARIO BASE"))
                    .contains(QStringLiteral("2.850,00")));

    // A selection with no row says so and prints nothing.
    geral->EOrg->setText(QStringLiteral("99"));
    EXPECT_FALSE(geral->executarOK());
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    EXPECT_EQ(mostrados.size(), 3u);
}

TEST_F(FolhaCentralRelatorios, TheGpsBySectorOpenerPrintsAGuidePerOrganAndSector)
{
    app::registrarFolhaCentral(registro, [this](const app::FormRequest&) { return contexto(); }, guardar());
    const app::CommandAction* abridor = registro.acao(QStringLiteral("TfFolha.GPSPorSetor"));
    ASSERT_NE(abridor, nullptr);
    direitos.concederTudo(QStringLiteral("MARIA"), QStringLiteral("R000014S"));
    dm.tblEntidade().close();

    QString legenda;
    bool entidadeReaberta = false, impresso = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrmFiltroRptFolha*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        legenda = f->windowTitle();
        entidadeReaberta = dm.tblEntidade().isActive()
                        && dm.tblEntidade().fieldByName(QStringLiteral("ENT_PADRAO")).asString() == u"S";
        escolherFolhaNormal(*f);
        impresso = f->executarOK();
        f->close();
    });
    const app::Command comando;
    (*abridor)(app::FormRequest{*janela, sessao, comando, QString()});

    EXPECT_EQ(legenda, QStringLiteral("GPS - Guia da Previdência Social "));
    EXPECT_TRUE(entidadeReaberta);
    ASSERT_TRUE(impresso) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(mostrados.size(), 1u);
    const QStringList paginas = pdfPages(mostrados.back(), QStringLiteral("gps_setor.pdf"));
    // Organ 1 sector 1 (ANA, FABIO) and organ 2 sector 3 (DAVI); BRUNO's sector pays the own scheme.
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Setor: 1-PESSOAL"))) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Órgão: 2-SECRETARIA DE SAUDE"))) << paginas[1].toStdString();
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Setor: 3-POSTO DE SAUDE")));
    // DAVI: 2000 x 20 % + 2000 x 1 x 1.05 % + his INSS of 220, in both copies of the guide.
    EXPECT_GE(paginas[1].count(QStringLiteral("R$ 641,00")), 2) << paginas[1].toStdString();
    EXPECT_EQ(paginas[1].count(QStringLiteral("CÂMARA MUNICIPAL DE TESTE Tel.:")), 2);
}

// The employees-and-salaries opener writes no mode: the filter runs the one the session holds,
// as the menu entries "Por Lotação" and "Analítico" leave it, and clears it when it closes.
TEST_F(FolhaCentralRelatorios, TheOpenerWithoutAModeRunsTheModeTheSessionHolds)
{
    app::registrarFolhaCentral(registro, [this](const app::FormRequest&) { return contexto(); }, guardar());
    const app::CommandAction* abridor = registro.acao(QStringLiteral("TfFolha.FuncionariosSalarios"));
    ASSERT_NE(abridor, nullptr);
    direitos.concederTudo(QStringLiteral("MARIA"), QStringLiteral("R000011S"));
    struct Caso
    {
        QStringList menu;
        const char* legenda;
        const char* impresso; // in the report's pages; empty: nothing printed
    };
    const QString rel = QStringLiteral("&Relatórios"), folha = QStringLiteral("Folha de Pa&gamento");
    const Caso casos[] = {
        {{rel, folha, QStringLiteral("Por &Lotação")}, "Folha de Pagamento por Lotação ",
         "FOLHA DE PAGAMENTO - POR LOTAÇÃO"},
        {{rel, folha, QStringLiteral("&Resumos"), QStringLiteral("&Analítico")}, "Resumo Geral da Folha de Pagamento  ",
         "SALARIO BASE"},
        {{}, "Relatório de Folha de Pagamento", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.legenda);
        sessao.relfolha.clear();
        if (!k.menu.isEmpty()) {
            const app::Command* c = app::comandoEm(k.menu);
            ASSERT_NE(c, nullptr);
            ASSERT_FALSE(c->relfolha.isEmpty());
            sessao.relfolha = c->relfolha; // what running that entry leaves in the session
        }
        const size_t antes = mostrados.size();
        QString legenda;
        bool ok = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<TFrmFiltroRptFolha*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            legenda = f->windowTitle();
            escolherFolhaNormal(*f);
            ok = f->executarOK();
            f->close();
        });
        const app::Command comando;
        (*abridor)(app::FormRequest{*janela, sessao, comando, QString()});
        EXPECT_EQ(legenda, QString::fromUtf8(k.legenda));
        EXPECT_TRUE(sessao.relfolha.isEmpty()) << "closing the filter clears the mode";
        if (*k.impresso) {
            ASSERT_TRUE(ok) << mensagens.textos.join(u'|').toStdString();
            ASSERT_EQ(mostrados.size(), antes + 1);
            const QString t = pdf("funcionarios_salarios.pdf");
            EXPECT_TRUE(t.contains(QString::fromUtf8(k.impresso))) << t.toStdString();
        } else {
            EXPECT_EQ(mostrados.size(), antes) << "no mode: OK prints nothing";
        }
    }
}

} // namespace folha_central_relatorios_test
