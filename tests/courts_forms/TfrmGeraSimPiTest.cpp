// The "Geração Sagres PI/PE" form offscreen: what it shows for PI and PE, a run with "OK"
// disabled meanwhile, "Cancelar" leaving nothing written, and a competence not chosen.

#include "../courts/SagresDb.h"

#include "courts/forms/TfrmGeraSimPi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace gera_sim_pi_test {

using namespace sagrestest;
using courts::forms::TfrmGeraSimPi;

QStringList letrasRepetidas(QWidget* form)
{
    QHash<QString, QString> donos;
    QStringList repetidas;
    for (QWidget* w : form->findChildren<QWidget*>()) {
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

class GeraSimPiForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    QPointer<TfrmGeraSimPi> form;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }
    void TearDown() override { delete form.data(); }

    TfrmGeraSimPi* abrir(const QString& uf, std::function<void(const QString&)> aoAvancar = {})
    {
        courts::forms::GeraSimPiContext c;
        c.tx = &tx;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.uf = uf;
        c.mostrarErros = [this](const data::ErrosExportacao&) { mensagens.textos << QStringLiteral("<relatorio>"); };
        c.aoAvancar = std::move(aoAvancar);
        form = new TfrmGeraSimPi(std::move(c));
        form->show();
        QApplication::processEvents();
        return form;
    }
    void escolher(const QString& mes, const QString& ano)
    {
        form->Cbmes->setCurrentIndex(form->Cbmes->findText(mes, Qt::MatchStartsWith));
        form->Cbano->setCurrentIndex(form->Cbano->findText(ano));
    }
};

TEST_F(GeraSimPiForm, AbreParaPiEPe)
{
    entidade(tx);
    tx.commitRetaining();
    TfrmGeraSimPi* f = abrir(QStringLiteral("PI"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Geração Sagres PI/PE"));
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 700);
    EXPECT_EQ(f->Cbmes->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->currentIndex(), -1);
    EXPECT_EQ(f->Cbano->itemText(0), QStringLiteral("2008"));
    EXPECT_EQ(f->Cbano->itemText(f->Cbano->count() - 1), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(f->Cbmes->itemText(2), QStringLiteral("03 - Março"));
    EXPECT_TRUE(f->DBEUGPI->isVisible());
    EXPECT_EQ(f->DBEUGPI->text(), QStringLiteral("PREFEITURA DE TESTE"));
    EXPECT_TRUE(f->ECaminho->text().endsWith(QStringLiteral("/SagrePI/123456/")));
    EXPECT_TRUE(f->BTNOK->isVisible());
    EXPECT_TRUE(f->BTNCancelar->isVisible());
    EXPECT_FALSE(f->BTNCancelar->isEnabled());
    EXPECT_EQ(letrasRepetidas(f), QStringList());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TfrmGeraSimPi.png"));
    delete form.data();

    // Another state: no unit label; the configured unit under "SagrePI" (shown and used alike).
    TfrmGeraSimPi* g = abrir(QStringLiteral("MA"));
    EXPECT_FALSE(g->DBEUGPI->isVisible());
    EXPECT_TRUE(g->ECaminho->text().endsWith(QStringLiteral("/SagrePI/654321/")));
    delete form.data();
    TfrmGeraSimPi* h = abrir(QStringLiteral("PE"));
    EXPECT_TRUE(h->ECaminho->text().endsWith(QStringLiteral("/SagrePE/654321/")));
}

TEST_F(GeraSimPiForm, OkGeraComOBotaoDesabilitado)
{
    entidade(tx);
    tx.commitRetaining();
    bool okHabilitado = true, cancelarHabilitado = false;
    QStringList status;
    TfrmGeraSimPi* f = abrir(QStringLiteral("PI"), [&](const QString& s) {
        okHabilitado = okHabilitado && form->BTNOK->isEnabled();
        cancelarHabilitado = form->BTNCancelar->isEnabled();
        status << s;
    });
    // No competence chosen: the gate refuses it.
    f->BTNOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Esta folha não está fechada.")});

    escolher(QStringLiteral("05"), QStringLiteral("2024"));
    f->BTNOK->click();
    EXPECT_EQ(f->ultimaSaida().resultado, data::ResultadoExportacao::Gerada);
    EXPECT_EQ(mensagens.textos.last(), QStringLiteral("Operação Completada com Sucesso....."));
    EXPECT_FALSE(okHabilitado);
    EXPECT_TRUE(cancelarHabilitado);
    EXPECT_TRUE(status.contains(QStringLiteral("Gerando Folha de Pagamento 2 de 2")));
    EXPECT_TRUE(f->BTNOK->isEnabled());
    EXPECT_EQ(f->LProgresso->text(), QStringLiteral("Gerando Folha de Pagamento 2 de 2"));
    EXPECT_EQ(linhas(root.filePath("SagrePI/123456/123456052024FolhaPagamento.txt")).size(), 2);
}

TEST_F(GeraSimPiForm, CancelarDesfazTudo)
{
    entidade(tx);
    tx.commitRetaining();
    TfrmGeraSimPi* f = abrir(QStringLiteral("PI"), [&](const QString& s) {
        if (s.startsWith(QStringLiteral("Gerando o Histórico Funcional")))
            form->BTNCancelar->click();
    });
    escolher(QStringLiteral("05"), QStringLiteral("2024"));
    f->BTNOK->click();
    EXPECT_EQ(f->ultimaSaida().resultado, data::ResultadoExportacao::Cancelada);
    EXPECT_TRUE(mensagens.textos.last().startsWith(QStringLiteral("Geração cancelada pelo operador.")));
    EXPECT_TRUE(QDir(root.filePath("SagrePI/123456")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(db::scalar(tx, "select count(*) from TCE_PI_HISTORICO_PESSOAL").toInt(), 0);
    EXPECT_TRUE(f->BTNOK->isEnabled());
}

} // namespace gera_sim_pi_test
