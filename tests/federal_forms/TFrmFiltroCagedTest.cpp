// The CAGED form offscreen: it fits the screen with unique Alt letters, refuses what
// cannot run with a message, and writes the month's file.

#include "federal/forms/TFrmFiltroCaged.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "data/TDm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace frm_filtro_caged_test {

using federal::forms::TFrmFiltroCaged;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

class FrmFiltroCaged : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb;
    Mensagens sink;
    TDm dm{&sink};
    QTemporaryDir raiz;
    QTemporaryDir saida;
    std::unique_ptr<QDialog> dialogo;
    TFrmFiltroCaged* form = nullptr;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        ep.vinculos = 6;
        entidade::gerar(dm.VADIravid, ep);
        dm.VADIravid.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181', TELEFONE = '8532120000'");
        dm.VADIravid.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2024-05-02' WHERE MATRICULA = '0000003'");
        dm.commitRetaining();
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = raiz.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("202405");
        for (const auto& e : federal::forms::cagedFiltroTable())
            if (e.formClass == QLatin1String("TFrmFiltroCaged"))
                dialogo.reset(e.make(std::move(c), nullptr));
        form = dynamic_cast<TFrmFiltroCaged*>(dialogo.get());
    }

    void TearDown() override
    {
        dialogo.reset();
        QApplication::processEvents();
        dm.disconnectAll();
    }

    void ok()
    {
        form->BTNOK->click();
        QApplication::processEvents();
    }

    static QStringList letrasRepetidas(QWidget* f)
    {
        QHash<QString, QString> donos;
        QStringList repetidas;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString texto;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texto = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                texto = l->text();
            const QString k = QKeySequence::mnemonic(texto).toString();
            if (k.isEmpty())
                continue;
            if (donos.contains(k))
                repetidas << texto + QStringLiteral(" / ") + donos.value(k);
            donos.insert(k, texto);
        }
        return repetidas;
    }
};

TEST_F(FrmFiltroCaged, CabeNaTelaRecusaEGravaOArquivo)
{
    ASSERT_NE(form, nullptr);
    form->resize(1366, 768);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("CAGED"));
    EXPECT_FALSE(form->CBBORDEM->isVisible());
    EXPECT_TRUE(form->BtnProcurar->isVisible());
    EXPECT_EQ(letrasRepetidas(form), QStringList());
    form->resize(form->sizeHint());
    EXPECT_LE(form->width(), 1366);
    EXPECT_LE(form->height(), 740);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        form->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmFiltroCaged.png"));

    // "Procurar ..." proposes CAGED.TXT and keeps a confirmed choice.
    const QString caminho = QDir(saida.path()).filePath(QStringLiteral("CAGED.TXT"));
    QString proposto;
    form->escolherArquivo = [&](const QString& p) {
        proposto = p;
        return caminho;
    };
    form->BtnProcurar->click();
    EXPECT_EQ(proposto, QStringLiteral("CAGED.TXT"));
    EXPECT_EQ(form->ECaminho->text(), caminho);

    form->EAno->setText(QStringLiteral("2024"));
    form->CBMes_ref->setCurrentIndex(0);
    for (int i = 0; i < form->CLBVinculo->count(); ++i)
        form->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    ok();
    EXPECT_EQ(sink.textos, QStringList{QStringLiteral("Informe o mês do arquivo.")});
    EXPECT_FALSE(QFile::exists(caminho));

    sink.textos.clear();
    form->CBMes_ref->setCurrentIndex(5);
    form->cbPrimeiraEntrega->setChecked(true);
    ok();
    EXPECT_EQ(sink.textos, QStringList{QStringLiteral("Operação Completada com Sucesso")});
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 4);   // A, B, the admission of bond 3, and the end
    EXPECT_TRUE(linhas[0].startsWith("AL2009   052024"));
    EXPECT_EQ(linhas[1].mid(21, 1), QByteArray("1"));
    EXPECT_TRUE(linhas[2].startsWith("C11122233300018100003"));
    EXPECT_EQ(linhas[2].size(), 241);
    f.close();

    // A failure to put the file in place says so and leaves the earlier file.
    form->renomear = [](const QString&, const QString&, QString* e) {
        *e = QStringLiteral("sem espaço");
        return false;
    };
    form->cbPrimeiraEntrega->setChecked(false);
    sink.textos.clear();
    ok();
    EXPECT_EQ(sink.textos.size(), 1);
    EXPECT_NE(sink.textos.value(0), QStringLiteral("Operação Completada com Sucesso"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().split('\n')[1].mid(21, 1), QByteArray("1"));
}

} // namespace frm_filtro_caged_test
