// The filter of the listing by posting offscreen: it fits a 1366x768 screen with
// unique Alt shortcuts, remembers the print boxes it keeps across reopening,
// refuses a date that is none, says when nothing is found, and hands the listing
// its options with the dot-matrix style of that run only.

#include "reports/listings/reports/TFrmFiltroRptFolhaLotacao.h"
#include "reports/listings/reports/TFrmGFolha.h"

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
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
namespace filtro_lotacao_teste {

using listings::reports::TFrmFiltroRptFolhaLotacao;

class FiltroFolhaLotacaoTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolhaLotacao>
{
protected:
    std::vector<std::pair<report::Document, textprint::DraftOptions>> saidas;

    TFrmFiltroRptFolhaLotacao* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptFolhaLotacao(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d, const textprint::DraftOptions& o) {
            saidas.emplace_back(d, o);
        };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(TFrmFiltroRptFolhaLotacao* f, const char* mes)
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }
};

TEST_F(FiltroFolhaLotacaoTest, FitsTheScreenWithUniqueShortcuts)
{
    TFrmFiltroRptFolhaLotacao* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Relatório de folha de pagamento por Lotação");
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    EXPECT_GE(f->height(), f->minimumSizeHint().height());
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
        f->grab().save(keep + QStringLiteral("/filtro-folha-lotacao.png"));
}

TEST_F(FiltroFolhaLotacaoTest, RemembersItsKeptBoxesOnly)
{
    TFrmFiltroRptFolhaLotacao* f = abrir();
    f->CBLetrasGrandes->setChecked(true);
    f->CBAssGest->setChecked(true);
    f->CBCH->setChecked(true);
    f->CBEveZerado->setChecked(true);
    f->close();
    QApplication::processEvents();

    TFrmFiltroRptFolhaLotacao* g = abrir();
    EXPECT_TRUE(g->CBLetrasGrandes->isChecked());
    EXPECT_TRUE(g->CBAssGest->isChecked());
    EXPECT_FALSE(g->CBCH->isChecked()) << "\"Cargas horárias\" is not kept";
    EXPECT_FALSE(g->CBEveZerado->isChecked()) << "\"Eventos Zerados\" is not kept";
    sys::IniFile ini(ui::TFrmFiltroBase::arquivoCaixasLembradas());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("TFrmFiltroRptFolhaLotacao", "CBLetrasGrandes", {}), "S");
}

TEST_F(FiltroFolhaLotacaoTest, OkHandsItsOptionsToTheListing)
{
    TFrmFiltroRptFolhaLotacao* f = abrir();
    competencia(f, "03");
    f->deInicio->setText(QStringLiteral("31/02/2020"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "'31/02/2020' não é uma data válida.");
    f->deInicio->limpar();

    competencia(f, "01");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(saidas.empty());

    // No employer-rate row is needed: the listing charges at the entity's rates.
    exec("delete from FAP_COMPETENCIA");
    competencia(f, "03");
    f->CBNegrito->setChecked(true);
    f->RBContaNao->setChecked(true);
    f->EInformacoes->setText(QStringLiteral("FOLHA DE MARCO"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(saidas[0].second.style, textprint::Bold | textprint::Italic | textprint::Underline);
    QStringList textos;
    for (int p = 0; p < saidas[0].first.pageCount(); ++p)
        textos << saidas[0].first.texts(p);
    EXPECT_TRUE(textos.contains("BRUNO") && textos.contains("DAVI"));
    EXPECT_FALSE(textos.contains("ANA")) << "paid into an account";
    EXPECT_TRUE(textos.contains("FOLHA DE MARCO"));

    const listings::OpcoesFolhaLotacao o = f->opcoes();
    EXPECT_EQ(o.ano, "2026");
    EXPECT_EQ(o.mes, "03");
    EXPECT_EQ(o.tipoFolha, "N");
    EXPECT_FALSE(o.quebraResumo);
    EXPECT_TRUE(o.emissao.isEmpty() && o.orgao.isEmpty() && o.lotacao.isEmpty());

    f->CBNegrito->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_EQ(saidas[1].second.style, textprint::Normal) << "the style is not kept for a later run";
    EXPECT_GT(f->comandosUltimaExecucao(), 0);
}

// The older form: its defaults, the refusal with neither box checked, and the listing of
// every payroll of the competence for the organ chosen, with no option of the listing.
TEST_F(FiltroFolhaLotacaoTest, OlderFormListsTheChosenOrganOrPosting)
{
    listings::reports::GFolhaContext c;
    c.dm = &dm;
    c.env = env;
    listings::reports::TFrmGFolha f(c);
    std::vector<report::Document> docs;
    f.mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.CBBMes->currentIndex() + 1, QDate::currentDate().month());
    EXPECT_EQ(f.CBBAno->currentText(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(f.CBBAno->itemText(0), "2001");
    EXPECT_FALSE(f.EOrgao->isEnabled());
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f.grab().save(keep + QStringLiteral("/gfolha.png"));

    EXPECT_FALSE(f.BTNOKClick());
    EXPECT_EQ(mensagens.textos.last(), "Você deve selecionar os parâmetros a serem utilizados na pesquisa");
    EXPECT_EQ(mensagens.titulos.last(), "Zevor Ozoze - Formulário para Geração da Folha de Pagamento");
    EXPECT_TRUE(docs.empty());

    f.CbOrgao->setChecked(true);
    EXPECT_TRUE(f.EOrgao->isEnabled());
    f.EOrgao->setText(QStringLiteral("1"));
    EXPECT_EQ(f.LOrgao->text(), "SECRETARIA DE ADMINISTRACAO");
    f.CBBMes->setCurrentIndex(2);
    if (f.CBBAno->findText(QStringLiteral("2026")) < 0)
        f.CBBAno->addItem(QStringLiteral("2026"));
    f.CBBAno->setCurrentIndex(f.CBBAno->findText(QStringLiteral("2026")));
    ASSERT_TRUE(f.BTNOKClick());
    ASSERT_EQ(docs.size(), 1u);
    QStringList textos;
    for (int p = 0; p < docs[0].pageCount(); ++p)
        textos << docs[0].texts(p);
    EXPECT_TRUE(textos.contains("ANA") && textos.contains("BRUNO"));
    EXPECT_FALSE(textos.contains("DAVI")) << "organ 2";
    EXPECT_TRUE(textos.contains("40,00")) << "the supplementary payroll of the month is listed too";
    EXPECT_FALSE(textos.contains("Março de 2026")) << "no competence text is handed over";
    EXPECT_FALSE(textos.contains("Funcionários Afastados"));

    // Unchecking empties the code and its name.
    f.CbOrgao->setChecked(false);
    EXPECT_TRUE(f.EOrgao->text().isEmpty() && f.LOrgao->text().isEmpty());
}

} // namespace filtro_lotacao_teste
} // namespace
