// The general summary filter ("Resumo Geral"): it fits the screen with unique
// shortcuts; "Resumo Geral" shows for the summary by organ and sector only and keeps
// its state; the four print options are remembered; OK refuses what cannot make a
// statement, says when nothing was found, runs the chosen summary and counts the
// general summary's emission.

#include "reports/summaries/reports/TfrmFiltroRptResGeral.h"

#include "ResumosFixture.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"
#include "ui/CampoData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {
namespace filtro_resgeral_form_teste {

using summaries::reports::TfrmFiltroRptResGeral;
using sys::Currency;

class FiltroResumoGeralForm : public resumos_fixture::ResumosTest
{
protected:
    void SetUp() override
    {
        ResumosTest::SetUp();
        sys::setInstallationRoot(root.path());
    }
    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        sys::setInstallationRoot(QString());
        ResumosTest::TearDown();
    }

    TfrmFiltroRptResGeral* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TfrmFiltroRptResGeral(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d) { docs.push_back(d); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(TfrmFiltroRptResGeral* f, const char* ano = "2026")
    {
        f->EAno->setText(QString::fromLatin1(ano));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QStringLiteral("03"), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    Currency emissoes()
    {
        return valor("SELECT COALESCE(SUM(QTD), 0) FROM CONTAGEM WHERE TIPO = 'EMISSAO' AND DESTINO = 'RESGERAL'",
                     parametros());
    }

    QList<QPointer<TfrmFiltroRptResGeral>> forms;
    std::vector<report::Document> docs;
};

TEST_F(FiltroResumoGeralForm, FitsTheScreenWithUniqueShortcuts)
{
    TfrmFiltroRptResGeral* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Resumo Geral");
    EXPECT_EQ(f->CBBTipo->currentText(), "Geral");
    EXPECT_EQ(f->dtaemissao->data(), QDate::currentDate());
    EXPECT_FALSE(f->CBBORDEM->isVisible());
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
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
        f->grab().save(keep + QStringLiteral("/filtro-resumo-geral.png"));
}

TEST_F(FiltroResumoGeralForm, ResumoGeralShowsForTheSectorSummaryOnlyAndPrintOptionsAreRemembered)
{
    TfrmFiltroRptResGeral* f = abrir();
    EXPECT_FALSE(f->CBResGEral->isVisible());
    f->CBBTipo->setCurrentIndex(f->CBBTipo->findText("Por Órgão/Setor"));
    EXPECT_TRUE(f->CBResGEral->isVisible());
    f->CBResGEral->setChecked(true);
    f->CBBTipo->setCurrentIndex(f->CBBTipo->findText("Por Órgão"));
    EXPECT_FALSE(f->CBResGEral->isVisible());
    EXPECT_TRUE(f->CBResGEral->isChecked()) << "hidden, its state kept";
    competencia(f);
    EXPECT_TRUE(f->parametros().resumoGeral);

    f->CBDataHOra->setChecked(true);
    f->CBFiltros->setChecked(true);
    f->CBQtdeEve->setChecked(true);
    f->close();
    QApplication::processEvents();
    TfrmFiltroRptResGeral* g = abrir();
    EXPECT_TRUE(g->CBDataHOra->isChecked());
    EXPECT_TRUE(g->CBFiltros->isChecked());
    EXPECT_TRUE(g->CBQtdeEve->isChecked());
    EXPECT_FALSE(g->CBEveZerado->isChecked());
    EXPECT_FALSE(g->CBResGEral->isChecked()) << "\"Resumo Geral\" is not remembered";
    sys::IniFile ini(ui::TFrmFiltroBase::arquivoCaixasLembradas());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("TfrmFiltroRptResGeral", "CBQtdeEve", {}), "S");
}

TEST_F(FiltroResumoGeralForm, OkRunsTheChosenSummary)
{
    TfrmFiltroRptResGeral* f = abrir();
    // No bond type: refused before any statement.
    competencia(f);
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Selecione pelo menos um tipo de vínculo.");

    // A bank that is no code.
    competencia(f);
    f->EBanco->setText("1 O");
    EXPECT_FALSE(f->executarOK());
    EXPECT_TRUE(mensagens.textos.last().contains("banco")) << mensagens.textos.last().toStdString();
    f->EBanco->clear();
    EXPECT_TRUE(docs.empty());

    // F2 in "Evento" writes the event chosen in the search; its name shows beside it.
    f->pesquisar = [](const QString& lista, const FuncaoGeral::SqlParams&, const QString& coluna) -> std::optional<QString> {
        EXPECT_EQ(lista, "cdsFindProventos");
        EXPECT_EQ(coluna, "CODIGO");
        return QStringLiteral("21");
    };
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f->EEve, &f2);
    EXPECT_EQ(f->EEve->text(), "21");
    EXPECT_EQ(f->LEve->text(), "SALARIO FAMILIA");
    EXPECT_TRUE(f->parametros().filtro1.sql.contains("CD_PROVENTO"));
    f->EEve->clear();
    EXPECT_TRUE(f->LEve->text().isEmpty());

    // An empty year is not refused: nothing is found.
    competencia(f, "");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(docs.empty());

    // "Geral": the general summary, its emission counted.
    competencia(f);
    const Currency antes = emissoes();
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].texts(0).contains("RESUMO GERAL DA FOLHA DE PAGAMENTO"));
    EXPECT_EQ(emissoes(), antes + Currency::fromUnits(1));

    // "Por Órgão": one page per organ, with the informations and the note typed.
    f->CBBTipo->setCurrentIndex(f->CBBTipo->findText("Por Órgão"));
    f->EInformacoes->setText("FOLHA DE MARCO");
    f->EObs->setText("CONFERIDO");
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 2u);
    ASSERT_EQ(docs[1].pageCount(), 2);
    EXPECT_TRUE(docs[1].texts(0).contains("FOLHA DE MARCO"));
    EXPECT_TRUE(docs[1].texts(1).contains("CONFERIDO"));
    EXPECT_EQ(emissoes(), antes + Currency::fromUnits(1)) << "only the general summary counts its emission";

    // Account "Não": organ 1 keeps bonds 2 and 4 only; organ 2 its bond 6.
    f->RBContaNao->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_TRUE(f->parametros().filtro1.sql.contains("VF.CONTRA_CHEQUE"));

    // The sector, source and posting summaries.
    for (const char* tipo : {"Por Órgão/Fonte", "Por Órgão/Setor", "Por Órgão/Lotação"}) {
        SCOPED_TRACE(tipo);
        f->CBBTipo->setCurrentIndex(f->CBBTipo->findText(QString::fromUtf8(tipo)));
        const size_t n = docs.size();
        ASSERT_TRUE(f->executarOK());
        EXPECT_EQ(docs.size(), n + 1);
    }
}

// The kinds by bond type and by SIOPE modality, and "Modelo 2" of a kind: OK runs each;
// the two-column general summary counts no emission of the general summary.
TEST_F(FiltroResumoGeralForm, OkRunsTheBondTypeModalityAndTwoColumnSummaries)
{
    exec("insert into MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) values (1, '101', 'EDUCACAO INFANTIL')");
    exec("update FOLHA set CODIGO_MOD_SIOPE = 1 where MATRICULA = '0000001'");
    TfrmFiltroRptResGeral* f = abrir();
    competencia(f);
    EXPECT_EQ(f->cbbModelo->currentText(), "Modelo 1");
    f->CBBTipo->setCurrentIndex(f->CBBTipo->findText("Por Vínculo"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(docs[0].texts(0).join(u'\n').contains("Vínculo:"));
    f->CBBTipo->setCurrentIndex(f->CBBTipo->findText("Por Órgão/Mod. Siope"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[1].pageCount(), 1) << "one organ and modality";
    EXPECT_TRUE(docs[1].texts(0).join(u'\n').contains("EDUCACAO INFANTIL"));

    const Currency antes = emissoes();
    f->cbbModelo->setCurrentIndex(1);
    for (const char* tipo : {"Por Órgão/Mod. Siope", "Por Órgão", "Geral"}) {
        SCOPED_TRACE(tipo);
        f->CBBTipo->setCurrentIndex(f->CBBTipo->findText(QString::fromUtf8(tipo)));
        const size_t n = docs.size();
        ASSERT_TRUE(f->executarOK());
        ASSERT_EQ(docs.size(), n + 1);
        EXPECT_TRUE(docs.back().texts(0).join(u'\n').contains("RESUMO DA FOLHA DE PAGAMENTO"));
    }
    EXPECT_TRUE(docs.back().texts(0).join(u'\n').contains("RESUMO DA FOLHA DE PAGAMENTO GERAL"));
    EXPECT_EQ(emissoes(), antes);
}

} // namespace filtro_resgeral_form_teste
} // namespace
