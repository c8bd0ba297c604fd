// The SIM report form offscreen: its layouts, its refusals, and what OK prints by kind.

#include "../sim/CriticaFixture.h"
#include "ReportsFixture.h"
#include "platform/report/Painter.h"
#include "platform/textprint/Canvas.h"
#include "sim/forms/TRptSIM.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace trptsimteste {

class RptSIM : public criticasimteste::CriticaFixture
{
protected:
    std::vector<textprint::TextDocument> impressos;

    std::unique_ptr<sim::forms::TRptSIM> abrir(const QString& tipo)
    {
        sim::forms::RptSIMContext c;
        c.tx = &tx;
        c.env.root = raiz.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2026, 12, 14); };
        c.ajustes.insert(QStringLiteral("TipoRelatorio"), tipo);
        c.ajustes.insert(QStringLiteral("ocultar"), QStringLiteral("CBBTIPO,GroupBox1"));
        auto f = std::make_unique<sim::forms::TRptSIM>(c);
        f->imprimir = [this](const textprint::TextDocument& d) { impressos.push_back(d); };
        return f;
    }

    static void competencia(sim::forms::TRptSIM& f, const QString& ano, int mes)
    {
        f.EANo->setText(ano);
        f.CBBMes->setCurrentIndex(mes - 1);
    }
};

} // namespace trptsimteste

using trptsimteste::RptSIM;

TEST_F(RptSIM, LayoutsByStateAndKindAndTheBondList)
{
    sql("UPDATE PARAMS_SYSTEM SET UF = 'CE', COD_MUN = '057'");
    auto f = abrir(QStringLiteral("CRITICA"));
    f->resize(1366, 768);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de Críticas SIM/TCM-CE"));
    EXPECT_TRUE(f->CBAvisar->isVisible());
    EXPECT_TRUE(f->Eversao->isVisible());
    EXPECT_EQ(f->Ecodmun->text(), QStringLiteral("057"));
    EXPECT_EQ(f->DeDFComp->x(), 176);
    EXPECT_EQ(f->DEFDecimo->y(), 112);
    ASSERT_GE(f->CLBVinculo->count(), 1);
    EXPECT_EQ(f->CLBVinculo->item(0)->text().left(3), QStringLiteral(" 1-"));
    EXPECT_EQ(f->CLBVinculo->item(0)->checkState(), Qt::Checked);
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty())
        f->grab().save(png + QStringLiteral("/TRptSIM.png"));

    sql("UPDATE PARAMS_SYSTEM SET UF = 'PI'");
    auto g = abrir(QStringLiteral("LIQ_UO_DET"));
    g->show();
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Relatório de Liquidações"));
    EXPECT_FALSE(g->CBAvisar->isVisible());
    EXPECT_FALSE(g->Eversao->isVisible());
    EXPECT_FALSE(g->Ecodmun->isVisible());
    EXPECT_EQ(g->Ecodmun->text(), QStringLiteral("057")); // hidden, still handed on
    EXPECT_EQ(g->DeDFComp->x(), 8);
    EXPECT_EQ(g->DEFDecimo->y(), 72);
}

TEST_F(RptSIM, RefusesAMissingYearOrMonthAndAnEmptyBondList)
{
    auto f = abrir(QStringLiteral("LIQ_SET_DET"));
    competencia(*f, QString(), 5);
    f->BTNOKClick();
    competencia(*f, QStringLiteral("2024"), 0);
    f->CBBMes->setCurrentIndex(-1);
    f->BTNOKClick();
    competencia(*f, QStringLiteral("2024"), 5);
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    f->BTNOKClick();
    EXPECT_EQ(mensagens.vistas, (QStringList{QStringLiteral("Preencha os campos Ano e Mês"),
                                             QStringLiteral("Preencha os campos Ano e Mês"),
                                             QStringLiteral("Selecione pelo menos um tipo de vínculo.")}));
    EXPECT_TRUE(impressos.empty());
}

TEST_F(RptSIM, OkPrintsTheKindsReport)
{
    struct Caso
    {
        const char* tipo;
        const char* titulo;
        int linhaExtra; // the summary layouts' column line
    };
    for (const Caso& c : {Caso{"LIQ_UO_DET", "RELATÓRIO  : LIQUIDAÇÕES", 0}, Caso{"LIQ_SET_SIMP", "", 1},
                          Caso{"LIQ_LOT_DET", "", 1}, Caso{"OUTRO", "", 1}}) {
        SCOPED_TRACE(c.tipo);
        impressos.clear();
        auto f = abrir(QString::fromLatin1(c.tipo));
        competencia(*f, QStringLiteral("2024"), 5);
        f->BTNOKClick();
        ASSERT_EQ(impressos.size(), 1u);
        const QStringList p1 = impressos.front().pageText(0);
        EXPECT_TRUE(p1.at(2).startsWith(QStringLiteral("RELATÓRIO  : LIQUIDAÇÕES")));
        EXPECT_TRUE(p1.at(2).endsWith(QStringLiteral("COMPETÊNCIA: MAIO DE 2024")));
        if (c.linhaExtra)
            EXPECT_TRUE(p1.at(4).startsWith(QStringLiteral("ORG ")));
        else
            EXPECT_EQ(impressos.front().pages().size(), 2u); // the summary page
    }
    // The budget-unit report on the sheet: the header and the group lines as text.
    {
        impressos.clear();
        auto u = abrir(QStringLiteral("LIQ_UO_DET"));
        competencia(*u, QStringLiteral("2024"), 5);
        u->BTNOKClick();
        ASSERT_EQ(impressos.size(), 1u);
        QTemporaryDir saida;
        const QString pdf = saida.filePath(QStringLiteral("liq.pdf"));
        ASSERT_TRUE(report::writePdf(textprint::canvasDocument(impressos.front()), pdf));
        const QStringList paginas = reports_fixture::textoPdf(pdf);
        ASSERT_EQ(paginas.size(), 2);
        EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("COMPETÊNCIA: MAIO DE 2024")));
        EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("Data de Emissão:")));
        EXPECT_TRUE(paginas.at(1).contains(QStringLiteral("RESUMO DAS LIQUIDAÇÕES")));
        const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
        if (!png.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                               png + QStringLiteral("/Liquidacoes")});
    }
    auto l = abrir(QStringLiteral("LIQ_LOT_DET"));
    competencia(*l, QStringLiteral("2024"), 5);
    impressos.clear();
    l->BTNOKClick();
    EXPECT_EQ(impressos.front().pageText(0).at(4).mid(5, 5), QStringLiteral("Lota."));
}

TEST_F(RptSIM, TheCritiqueKindPrintsTheErrorFileSaysThereIsNothingOrOnlyReportsAFailure)
{
    auto f = abrir(QStringLiteral("CRITICA"));
    competencia(*f, QStringLiteral("2024"), 5);
    // Two bonds under one court key: findings that block the generation, printed.
    sql("UPDATE FUNCIONARIO SET CPF = '52998224725' WHERE MATRICULA = 3");
    sql("UPDATE FUNCIONARIO_TCMCE SET NUM_EXPED = 'N1' WHERE MATRICULA = '0000003'");
    f->BTNOKClick();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(mensagens.vistas.isEmpty());
    QStringList texto;
    for (int p = 0; p < int(impressos.front().pages().size()); ++p)
        texto += impressos.front().pageText(p);
    EXPECT_EQ(texto.at(2), QStringLiteral("RELATÓRIO: CRÍTICAS/AVISOS DA GERAÇÃO DO SIM"));
    EXPECT_EQ(texto.at(3), QString(80, u'-'));
    EXPECT_TRUE(texto.contains(
        QStringLiteral("   Erro: Funcionário com Chave Duplicada Duplicado (ORGAO+UNIDADE+CPF+NUM_EXPED)")));

    // A critique that fails says only why.
    impressos.clear();
    tx.commit();
    db::Transaction ddl;
    ddl.start(att);
    ddl.executeImmediate(QStringLiteral("ALTER TABLE BENEFICIO_RPPS DROP TPDOCDEP"));
    ddl.commit();
    tx.start(att);
    f->BTNOKClick();
    EXPECT_TRUE(impressos.empty());
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_EQ(mensagens.vistas.last(), QStringLiteral("Erro na análise dos arquivos contate o Programador"));
    EXPECT_FALSE(mensagens.vistas.contains(QStringLiteral("Não foram encontradas Inconsistências nos dados do TCM")));
}
