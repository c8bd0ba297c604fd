// The filter of the listing with a chosen grouping offscreen: it opens on "Órgão/Setor"
// and fits a 1366x768 screen, remembers its print boxes, refuses an event code that is
// no number, says when nothing is found, and hands the listing its options; the boxes
// the listing does not read leave it unchanged.

#include "reports/listings/reports/TFrmFiltroRptFolhaOrgaoSetorLotacao.h"

#include "FiltroListagemFixture.h"
#include "ReportsFixture.h"
#include "ui/CampoData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {
namespace filtro_agrupamento_teste {

using listings::reports::TFrmFiltroRptFolhaOrgaoSetorLotacao;

class FiltroAgrupamentoTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolhaOrgaoSetorLotacao>
{
protected:
    std::vector<report::Document> saidas;

    TFrmFiltroRptFolhaOrgaoSetorLotacao* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptFolhaOrgaoSetorLotacao(c);
        forms << f;
        f->usuario = QStringLiteral("maria");
        f->mostrarDocumento = [this](const report::Document& d) { saidas.push_back(d); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(TFrmFiltroRptFolhaOrgaoSetorLotacao* f, const char* mes)
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    QStringList textos(const report::Document& d)
    {
        QStringList t;
        for (int p = 0; p < d.pageCount(); ++p)
            t << d.texts(p);
        return t;
    }
};

TEST_F(FiltroAgrupamentoTest, OpensOnOrganAndSectorAndFitsTheScreen)
{
    TFrmFiltroRptFolhaOrgaoSetorLotacao* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Relatório de folha de pagamento c/ agrupamento flexível");
    EXPECT_EQ(f->CBBAgrupamento->currentText(), "Órgão/Setor");
    EXPECT_EQ(f->CBBAgrupamento->count(), 4);
    EXPECT_FALSE(f->CBQtdeEve->isVisible() || f->CBQtdeEve->isEnabled());
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        if (b->isVisible())
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-folha-agrupamento.png"));

    // Every print box is remembered.
    f->CBResGEral->setChecked(true);
    f->CBEveZerado->setChecked(true);
    f->close();
    QApplication::processEvents();
    TFrmFiltroRptFolhaOrgaoSetorLotacao* g = abrir();
    EXPECT_TRUE(g->CBResGEral->isChecked() && g->CBEveZerado->isChecked());
}

TEST_F(FiltroAgrupamentoTest, OkHandsItsOptionsToTheListing)
{
    TFrmFiltroRptFolhaOrgaoSetorLotacao* f = abrir();
    competencia(f, "03");
    f->EEve->setText(QStringLiteral("6X"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains("6X")) << mensagens.textos.last().toStdString();
    EXPECT_TRUE(saidas.empty());
    f->EEve->clear();

    competencia(f, "01");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(saidas.empty());

    competencia(f, "03");
    f->CBBAgrupamento->setCurrentIndex(2);
    f->EInformacoes->setText(QStringLiteral("FOLHA DE MARCO"));
    f->DeEmiss->setText(QStringLiteral("31/03/2026"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QStringList t = textos(saidas[0]);
    for (const QString& s : {QStringLiteral("ANA"), QStringLiteral("BRUNO"), QStringLiteral("DAVI"),
                             QStringLiteral("FOLHA DE MARCO"), QStringLiteral("31/03/2026"), QStringLiteral("maria"),
                             f->CBBTIPOFOLHA->currentText()})
        EXPECT_TRUE(t.join(u'\n').contains(s)) << s.toStdString();
    EXPECT_EQ(f->opcoes().agrupamento, listings::AgrupamentoFlexivel::Geral);
    EXPECT_GT(f->comandosUltimaExecucao(), 0);

    // The boxes the listing does not read change nothing.
    for (QCheckBox* c : {f->CBResGEral, f->CBDataHOra, f->CBAssFunc, f->CBAssGest, f->CbAdmiss, f->CBCH, f->CBContas,
                         f->CBVinc, f->CBNegrito, f->CBQuebra, f->CBMostrarLota, f->CBShowVinc, f->CBDadosFiltro,
                         f->CBLetras, f->CBNivSal})
        c->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_EQ(textos(saidas[1]), t);
}

} // namespace filtro_agrupamento_teste
} // namespace
