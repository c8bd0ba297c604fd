// The filter of the listing by bond offscreen: its caption and the controls it shows
// (every bond type, listed hidden; no grouping, admission period, benefit, general
// summary), its print boxes remembered under its own name, and OK handing the listing
// its options: the typed bank narrows the employees, nothing found says so.

#include "reports/listings/reports/TFrmFiltroRptFolhaVinculo.h"

#include "FiltroListagemFixture.h"
#include "platform/system/IniFile.h"
#include "ui/CampoData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

using listings::reports::TFrmFiltroRptFolhaVinculo;

class FiltroFolhaVinculoTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolhaVinculo>
{
protected:
    std::vector<report::Document> saidas;

    void SetUp() override
    {
        FiltroListagem::SetUp();
        exec("update ENTIDADE set FGTS = 8");
        dm.commitRetaining();
    }

    TFrmFiltroRptFolhaVinculo* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new TFrmFiltroRptFolhaVinculo(c);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d, const textprint::DraftOptions&) { saidas.push_back(d); };
        f->progresso = [](int, int) { return true; };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void competencia(TFrmFiltroRptFolhaVinculo* f, const char* mes)
    {
        f->EAno->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    }
};

TEST_F(FiltroFolhaVinculoTest, ShowsItsOwnControlsAndRemembersItsBoxesUnderItsName)
{
    TFrmFiltroRptFolhaVinculo* f = abrir();
    EXPECT_EQ(f->windowTitle(), "Folha de Pagamento por Vínculo");
    EXPECT_FALSE(f->CLBVinculo->isVisible());
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        EXPECT_EQ(f->CLBVinculo->item(i)->checkState(), Qt::Checked);
    for (QWidget* w : std::initializer_list<QWidget*>{f->CBBORDEM, f->CBBTipo, f->CBTPBen, f->deInicio, f->EInformacoes,
                                                      f->CBResGEral, f->cbBaseFixaPM, f->cbExpNom})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(f->EBanco->isVisible() && f->CBBNIVEL->isVisible() && f->RBGConta->isVisible());
    EXPECT_EQ(f->cbFgts->text(), "FGTS");
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-folha-vinculo.png"));

    f->cbFgts->setChecked(true);
    f->CBFUNC_SEM_PROC->setChecked(true);
    f->close();
    QApplication::processEvents();
    TFrmFiltroRptFolhaVinculo* g = abrir();
    EXPECT_TRUE(g->cbFgts->isChecked());
    EXPECT_TRUE(g->CBFUNC_SEM_PROC->isChecked());
    EXPECT_FALSE(g->executarOK());
    sys::IniFile ini(ui::TFrmFiltroBase::arquivoCaixasLembradas());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("TFrmFiltroRptFolhaVinculo", "cbFgts", {}), "S");
    EXPECT_EQ(ini.keys("TFrmFiltroRptFolhaVinculo").size(), 19);
    EXPECT_FALSE(ini.keys("TFrmFiltroRptFolhaVinculo").contains("CBResGEral"));
    EXPECT_TRUE(ini.keys("TFrmFiltroRptFolhaSetor").isEmpty()) << "the listing by sector keeps its own";

    // What OK hands over: grouped by organ and bond type, the typed bank beside either filter.
    g->EBanco->setText(QStringLiteral("1"));
    const listings::OpcoesFolhaSetor o = g->opcoes();
    EXPECT_TRUE(o.soVinculo && o.fgts && o.afastados);
    EXPECT_FALSE(o.porVinculo || o.resumoGeral || o.bases);
    EXPECT_EQ(o.filtro.banco, "1");
    EXPECT_EQ(o.filtro.bancoDigitado, data::BancoDigitado::Sempre);
}

TEST_F(FiltroFolhaVinculoTest, OkListsByOrganAndBondTypeOrSaysNothingWasFound)
{
    TFrmFiltroRptFolhaVinculo* f = abrir();
    competencia(f, "01");
    EXPECT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.last(), "Essa consulta não retornou nenhum registro.");
    EXPECT_TRUE(saidas.empty());

    competencia(f, "03");
    f->EBanco->setText(QStringLiteral("1"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    QStringList textos;
    for (int p = 0; p < saidas[0].pageCount(); ++p)
        textos << saidas[0].texts(p);
    EXPECT_TRUE(textos.contains("FOLHA DE PAGAMENTO - POR VÍNCULO"));
    EXPECT_TRUE(textos.contains("ANA") && textos.contains("CARLA") && textos.contains("FABIO"));
    EXPECT_FALSE(textos.contains("BRUNO") || textos.contains("DAVI")) << "banks 104 and 237";
    EXPECT_EQ(textos.count("RESUMO DO VÍNCULO"), 2) << "organ 1's bond types 3 and 23";
    EXPECT_GT(f->comandosUltimaExecucao(), 0);
    const auto emissoes = db::scalar(dm.VADIravid, "select count(*) from CONTAGEM");
    EXPECT_EQ(emissoes.toInt(), 0);
}

} // namespace
