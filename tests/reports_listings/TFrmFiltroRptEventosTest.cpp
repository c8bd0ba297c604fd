// The filter of the listing by event offscreen: it fits a 1366x768 screen with
// unique Alt shortcuts; "Anual" hides and clears the month and type and restores
// the open competence; "Adicionar" refuses an empty code; OK hands the listing its
// options (the legend's names included) or writes the CSV of the rows, read back.

#include "reports/listings/reports/TFrmFiltroRptEventos.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/Installation.h"
#include "ui/TFrmCSV.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
namespace frmeventos_teste {

using listings::reports::TFrmFiltroRptEventos;

class FiltroEventosTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptEventos>
{
protected:
    std::vector<report::Document> saidas;

    TFrmFiltroRptEventos* abrir(const QString& competencia = {})
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = competencia;
        c.comp_aberta_normal = competencia;
        auto* f = new TFrmFiltroRptEventos(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d) { saidas.push_back(d); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void marco(TFrmFiltroRptEventos* f)
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(3);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }
};

TEST_F(FiltroEventosTest, FitsTheScreenWithUniqueShortcuts)
{
    TFrmFiltroRptEventos* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Folha de pagamento por evento");
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    QStringList atalhos;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isEnabled())
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texto = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texto = g->title();
        const qsizetype amp = texto.indexOf(u'&');
        if (amp >= 0 && amp + 1 < texto.size() && texto[amp + 1] != u'&')
            atalhos << texto.mid(amp + 1, 1).toLower();
    }
    EXPECT_EQ(atalhos.size(), QSet<QString>(atalhos.begin(), atalhos.end()).size()) << atalhos.join(",").toStdString();
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-eventos.png"));
}

TEST_F(FiltroEventosTest, YearlyBoxHidesAndRestoresTheCompetence)
{
    TFrmFiltroRptEventos* f = abrir(QStringLiteral("202603"));
    f->CBMes_ref->setCurrentIndex(7);
    f->CbAnual->setChecked(true);
    EXPECT_FALSE(f->CBMes_ref->isVisible());
    EXPECT_FALSE(f->CBBTIPOFOLHA->isVisible());
    EXPECT_TRUE(f->CBMes_ref->currentText().isEmpty());
    EXPECT_TRUE(f->CBBTIPOFOLHA->currentText().isEmpty());
    EXPECT_TRUE(f->opcoes().anual());
    f->CbAnual->setChecked(false);
    EXPECT_TRUE(f->CBMes_ref->isVisible());
    EXPECT_EQ(f->CBMes_ref->currentIndex(), 3);
    EXPECT_EQ(f->CBBTIPOFOLHA->currentIndex(), 1);

    // Without an open competence both stay empty.
    TFrmFiltroRptEventos* g = abrir();
    g->CbAnual->setChecked(true);
    g->CbAnual->setChecked(false);
    EXPECT_EQ(g->CBMes_ref->currentIndex(), 0);
}

TEST_F(FiltroEventosTest, EventListAndThirdColumn)
{
    TFrmFiltroRptEventos* f = abrir();
    EXPECT_FALSE(f->CriarListaEve());
    EXPECT_EQ(mensagens.textos.last(), "Informe o código do evento a adicionar.");
    f->ESelEve->setText("6");
    EXPECT_TRUE(f->CriarListaEve());
    EXPECT_TRUE(f->CriarListaEve()); // a repeated code is harmless
    ASSERT_EQ(f->LVEve->topLevelItemCount(), 2);
    EXPECT_EQ(f->LVEve->topLevelItem(0)->text(1), "INSS");
    EXPECT_TRUE(f->opcoes().listaEventos.excluir) << "no selection type excludes";
    f->CBBEve->setCurrentIndex(0);
    EXPECT_FALSE(f->opcoes().listaEventos.excluir);

    f->RBCPF->setChecked(true);
    f->RBCargos->setChecked(true);
    EXPECT_FALSE(f->RBCPF->isChecked());
    EXPECT_EQ(f->opcoes().terceira, listings::TerceiraColuna::Cargo);
}

TEST_F(FiltroEventosTest, OkPreviewsTheListingOrWritesTheRowsToCsv)
{
    TFrmFiltroRptEventos* f = abrir();
    marco(f);
    f->EAno->clear();
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Preencha o ano");
    f->EAno->setText("2026");
    f->EOrg->setText("99");
    EXPECT_FALSE(f->executarOK()) << "an organ that does not exist";
    EXPECT_TRUE(saidas.empty());
    f->EEve->setText("6");
    f->EOrg->setText("1");
    f->CBLEG->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    const QString t = saidas[0].texts(0).join(u'\n');
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"Órgão:", "SECRETARIA DE ADMINISTRACAO", "Lotação:", "TODAS",
                                                  "6 - INSS", "ANA", "BRUNO", "CARLA", "FABIO"}),
              "")
        << t.toStdString();
    EXPECT_FALSE(t.contains("DAVI"));

    const QString arquivo = root.filePath("eventos.csv");
    f->exportarCsv = [&](ds::Dataset& dados) {
        ui::TFrmCSV csv(dados, &mensagens, f);
        csv.escolherArquivo = [&] { return arquivo; };
        csv.EArquivo->setText(arquivo);
        EXPECT_TRUE(csv.BTNOKClick());
    };
    f->CBCSV->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(saidas.size(), 1u) << "the CSV replaces the listing";
    QFile in(arquivo);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1 + 4); // ANA, BRUNO, CARLA, FABIO in organ 1
    EXPECT_TRUE(linhas[0].startsWith("\"TIPOFALTA\";\"CD_PROVENTO\";\"PNOME\";\"FNOME\"")) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].contains("\"ANA\"")) << linhas[1].toStdString();

    // Nothing found: the message, the filter stays.
    f->CBCSV->setChecked(false);
    f->EEve->setText("17");
    f->EOrg->setText("2");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
}

} // namespace frmeventos_teste
} // namespace
