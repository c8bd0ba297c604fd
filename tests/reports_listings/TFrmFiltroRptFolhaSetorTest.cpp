// The filter of the listing by sector offscreen: it fits a 1366x768 screen with
// unique Alt shortcuts, remembers its print boxes across reopening, refuses a
// benefit option without a type, says when nothing is found, refuses a competence
// without employer rates, and hands the
// listing its options with the dot-matrix style of that run only.

#include "reports/listings/reports/TFrmFiltroRptFolhaSetor.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using listings::reports::TFrmFiltroRptFolhaSetor;

class FiltroFolhaSetorTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolhaSetor>
{
protected:
    std::vector<std::pair<report::Document, textprint::DraftOptions>> saidas;

    TFrmFiltroRptFolhaSetor* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptFolhaSetor(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d, const textprint::DraftOptions& o) {
            saidas.emplace_back(d, o);
        };
        f->progresso = [](int, int) { return true; };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(TFrmFiltroRptFolhaSetor* f, const char* mes)
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }
};

TEST_F(FiltroFolhaSetorTest, FitsTheScreenWithUniqueShortcuts)
{
    TFrmFiltroRptFolhaSetor* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Folha de Pagamento por Setor");
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    EXPECT_GE(f->width(), f->minimumSizeHint().width());
    EXPECT_GE(f->height(), f->minimumSizeHint().height());
    EXPECT_FALSE(f->CBBORDEM->isVisible()) << "the listing has its own order";
    // Every enabled button inside the window; the Alt shortcuts of what is shown, each once.
    QStringList atalhos;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isEnabled()) {
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
        }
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
        f->grab().save(keep + QStringLiteral("/filtro-folha-setor.png"));
}

TEST_F(FiltroFolhaSetorTest, RemembersItsPrintBoxesAcrossReopening)
{
    TFrmFiltroRptFolhaSetor* f = abrir();
    EXPECT_FALSE(f->CBAssFunc->isChecked());
    f->CBAssFunc->setChecked(true);
    f->CBNegrito->setChecked(true);
    f->CBEveZerado->setChecked(true);
    f->close();
    QApplication::processEvents();

    TFrmFiltroRptFolhaSetor* g = abrir();
    EXPECT_TRUE(g->CBAssFunc->isChecked());
    EXPECT_TRUE(g->CBNegrito->isChecked());
    EXPECT_TRUE(g->CBEveZerado->isChecked());
    EXPECT_FALSE(g->CBQuebra->isChecked());
    // OK keeps them too, whatever it then refuses.
    g->CBNegrito->setChecked(false);
    g->CBQuebra->setChecked(true);
    EXPECT_FALSE(g->executarOK());
    sys::IniFile ini(ui::TFrmFiltroBase::arquivoCaixasLembradas());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("TFrmFiltroRptFolhaSetor", "CBAssFunc", {}), "S");
    EXPECT_EQ(ini.value("TFrmFiltroRptFolhaSetor", "CBNegrito", {}), "N");
    EXPECT_EQ(ini.value("TFrmFiltroRptFolhaSetor", "CBQuebra", {}), "S");
    EXPECT_EQ(ini.keys("TFrmFiltroRptFolhaSetor").size(), 22);
    EXPECT_TRUE(ini.keys("TFrmFiltroRptFolhaSetor").contains("cbExpNom"));
}

TEST_F(FiltroFolhaSetorTest, OkRefusesEmptyRunsAndHandsTheStyleToThatRunOnly)
{
    TFrmFiltroRptFolhaSetor* f = abrir();
    competencia(f, "03");
    f->CBTPBen->setChecked(true);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(mensagens.textos.size() - 1), "Selecione um tipo de benefício.");
    f->CBTPBen->setChecked(false);

    f->deInicio->setText(QStringLiteral("31/02/2020"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "'31/02/2020' não é uma data válida.");
    f->deInicio->limpar();

    competencia(f, "01");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(saidas.empty());

    // Without the competence's employer rates nothing is previewed.
    exec("update FAP_COMPETENCIA set FAP = null");
    competencia(f, "03");
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Não há alíquotas patronais (FAP) cadastradas para a competência 03/2026.\n"
                                       "Cadastre as alíquotas da competência em Utilitários > Tabelas > "
                                       "Alíquotas Patronais (FAP) antes de emitir o relatório.");
    EXPECT_TRUE(saidas.empty());
    exec("delete from FAP_COMPETENCIA");
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().startsWith("Não há alíquotas patronais (FAP)"));
    EXPECT_TRUE(saidas.empty());
    exec("insert into FAP_COMPETENCIA (ANO, MES, FAP) values ('2026', '03', 1)");

    competencia(f, "03");
    f->CBNegrito->setChecked(true);
    f->EBanco->setText(QStringLiteral("001"));
    f->CBBTipo->setCurrentIndex(5);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].second.style, textprint::Bold | textprint::Italic | textprint::Underline);
    QStringList textos;
    for (int p = 0; p < saidas[0].first.pageCount(); ++p)
        textos << saidas[0].first.texts(p);
    EXPECT_TRUE(textos.contains("ANA") && textos.contains("CARLA"));
    EXPECT_FALSE(textos.contains("BRUNO")) << "bank 104";
    EXPECT_EQ(textos.count("RESUMO DO SETOR"), 2) << "sector 1 split by bond type";

    f->CBNegrito->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_EQ(saidas[1].second.style, textprint::Normal) << "the style is not kept for a later run";
    const auto emissoes = db::scalar(dm.VADIravid, "select sum(QTD) from CONTAGEM where TIPO = 'EMISSAO' and "
                                                   "DESTINO = 'RESSETOR'");
    EXPECT_EQ(emissoes.toInt(), 2);
    EXPECT_GT(f->comandosUltimaExecucao(), 0);
}

} // namespace
