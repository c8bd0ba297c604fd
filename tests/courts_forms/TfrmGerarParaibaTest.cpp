// The "Geração dos arquivos do Sagres - PB" form offscreen: what it shows, the competence not
// chosen, a managing unit that is no number, and a run from "OK" writing beside the court's file.

#include "../courts/SagresPBDb.h"

#include "courts/forms/TfrmGerarParaiba.h"
#include "data/TdmSagres.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace gerar_paraiba_test {

using namespace sagrestest;
using namespace sagrespbtest;
using courts::forms::TfrmGerarParaiba;

class GerarParaibaForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    TdmSagres dm;
    QPointer<TfrmGerarParaiba> form;
    QString base;

    void SetUp() override
    {
        att = db::Attachment::attach(parametros(tdb.mainPath()));
        tx.start(att);
        base = root.filePath(QStringLiteral("SAGRES/DADOS.FDB"));
        criarBaseSagres(base);
        entidadePB(tx, base);
        tx.commitRetaining();
    }
    void TearDown() override
    {
        delete form.data();
        dm.disconnect();
    }

    TfrmGerarParaiba* abrir()
    {
        courts::forms::GerarParaibaContext c;
        c.tx = &tx;
        c.sagres = &dm;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2024, 6, 15); };
        c.parametros = parametros;
        c.mostrarErros = [this](const data::ErrosExportacao&) { mensagens.textos << QStringLiteral("<relatorio>"); };
        form = new TfrmGerarParaiba(std::move(c));
        form->show();
        QApplication::processEvents();
        return form;
    }
};

TEST_F(GerarParaibaForm, AbreEGeraPeloOk)
{
    TfrmGerarParaiba* f = abrir();
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join("|").toStdString();
    EXPECT_TRUE(dm.isSagresPBConnected());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Geração dos arquivos do Sagres - PB"));
    EXPECT_EQ(f->CdUG(), QStringLiteral("100200"));
    EXPECT_EQ(f->DataNascMaxSagres(), QDate(2014, 6, 15));
    EXPECT_EQ(f->Cbmes->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(f->Cbano->itemText(f->Cbano->count() - 1), QStringLiteral("2024"));
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 700);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TfrmGerarParaiba.png"));

    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{courts::sagrespb::kSelecioneMesAno});
    f->Cbmes->setCurrentIndex(4);
    f->Cbano->setCurrentIndex(f->Cbano->findText(QStringLiteral("2024")));
    f->BTNOK->click();
    EXPECT_EQ(f->ultimaSaida().resultado, data::ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    EXPECT_EQ(mensagens.textos.last(), courts::sagrespb::kSucesso);
    EXPECT_EQ(f->feArquivo->text(), root.filePath(QStringLiteral("SAGRES/Importar")));
    EXPECT_EQ(linhas(root.filePath(QStringLiteral("SAGRES/Importar/100200052024cargos.txt"))).size(), 1);
    EXPECT_TRUE(f->BTNOK->isEnabled());
}

TEST_F(GerarParaibaForm, UnidadeGestoraNaoNumerica)
{
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SAGRES = ''");
    tx.commitRetaining();
    TfrmGerarParaiba* f = abrir();
    f->Cbmes->setCurrentIndex(4);
    f->Cbano->setCurrentIndex(f->Cbano->findText(QStringLiteral("2024")));
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{courts::sagrespb::mensagemUnidadeInvalida(QString())});
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("SAGRES/Importar"))).exists());
}

} // namespace gerar_paraiba_test
