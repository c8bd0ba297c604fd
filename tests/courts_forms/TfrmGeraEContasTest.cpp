// The "Geração EContas - Pará" form offscreen: what it shows, the year and quadrimester refused,
// a generation from "OK" (summary, then the message) repeated alike, 2014 going to the older
// layout, a failure while writing, and the critique-only screen.

#include "../courts/EContasGeracaoDb.h"

#include "courts/forms/TfrmGeraEContas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace gera_econtas_form_test {

using namespace sagrestest;
using courts::forms::TFRMGERARSIMPARA;

class GeraEContasForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    QPointer<TFRMGERARSIMPARA> form;
    int relatorios = 0;
    QString textos; // page 1 of the last report shown
    std::function<void(const QString&)> aoAvancar;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        econtastest::entidadePA(tx, QStringLiteral("2016"));
        tx.commitRetaining();
    }
    void TearDown() override { delete form.data(); }

    TFRMGERARSIMPARA* abrir(bool soRelatorio = false)
    {
        courts::forms::GeraEContasContext c;
        c.tx = &tx;
        c.env.root = root.path();
        c.env.mensagens = &mensagens;
        c.env.hoje = [] { return QDate(2016, 8, 31); };
        c.soRelatorio = soRelatorio;
        c.mostrar = [this](const report::Document& d) {
            ++relatorios;
            EXPECT_GE(d.pageCount(), 1);
            textos = d.texts(0).join(u'|');
        };
        c.aoAvancar = [this](const QString& s) {
            if (aoAvancar)
                aoAvancar(s);
        };
        form = new TFRMGERARSIMPARA(std::move(c));
        form->show();
        QApplication::processEvents();
        return form;
    }
    QString pastaEContas() const { return root.path() + QStringLiteral("/econtas"); }
    QStringList arquivos() const
    {
        QStringList r;
        QDirIterator it(pastaEContas(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next().mid(root.path().size());
        r.sort();
        return r;
    }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(GeraEContasForm, MostraEGeraPeloOk)
{
    TFRMGERARSIMPARA* f = abrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Geração EContas - Pará"));
    EXPECT_EQ(f->Cbano->itemText(0), QStringLiteral("2008"));
    EXPECT_TRUE(f->Cbano->isEditable());
    EXPECT_EQ(f->Cbano->currentText(), QStringLiteral("2016")); // the open competence's year
    EXPECT_EQ(f->Cbmes->count(), 4);
    EXPECT_EQ(f->Cbmes->currentText(), QStringLiteral("401 - QUADRIMESTRE"));
    EXPECT_TRUE(f->feArquivo->isVisible());
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 768);
    // Alt shortcuts are unique and every button shows.
    QStringList atalhos;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texto = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texto = l->text();
        const auto m = QRegularExpression(QStringLiteral("&([^&])")).match(texto);
        if (m.hasMatch())
            atalhos << m.captured(1).toUpper();
    }
    EXPECT_EQ(atalhos.size(), QSet<QString>(atalhos.cbegin(), atalhos.cend()).size()) << atalhos.join(u',').toStdString();
    EXPECT_TRUE(f->BTNOK->isVisible());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFRMGERARSIMPARA.png"));

    f->Cbmes->setCurrentIndex(1);
    f->btnGerarClick();
    EXPECT_EQ(mensagens.textos, QStringList({"Arquivo gerado com sucesso"}));
    EXPECT_EQ(relatorios, 1); // the summary, before the message
    EXPECT_TRUE(textos.contains(QStringLiteral("ANA MARIA"))) << textos.toStdString();
    EXPECT_EQ(f->ultimaVariante(), courts::econtas::Variante::Desde2015);
    EXPECT_EQ(f->feArquivo->text(), root.path() + QStringLiteral("/econtas/SAOJOAODOPARA/2016/"));
    const QStringList gerados{"/econtas/SAOJOAODOPARA/2016/Consolidado/SAOJOAODOPARA_quad_02_2016_ConsolidadoPM.txt",
                              "/econtas/SAOJOAODOPARA/2016/UG1234567/SAOJOAODOPARA_quad_02_2016_UG1234567.txt"};
    EXPECT_EQ(arquivos(), gerados);
    const QByteArray antes = conteudo(root.path() + gerados.front());

    // Again on the open form: the same files.
    f->btnGerarClick();
    EXPECT_EQ(arquivos(), gerados);
    EXPECT_EQ(conteudo(root.path() + gerados.front()), antes);
    EXPECT_EQ(relatorios, 2);

    // A failure while writing: why, no summary, the earlier files kept.
    mensagens.textos.clear();
    exec(tx, "update FUNCIONARIO set NOME = 'OUTRO NOME'");
    aoAvancar = [](const QString& s) {
        if (s.contains(QStringLiteral("Gerando arquivo")))
            throw textfile::Error(QStringLiteral("disco cheio"));
    };
    f->btnGerarClick();
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos.front().startsWith(QStringLiteral("Erro ao tentar gerar o arquivo")));
    EXPECT_TRUE(mensagens.textos.front().contains(QStringLiteral("disco cheio")));
    EXPECT_EQ(relatorios, 2);
    EXPECT_EQ(conteudo(root.path() + gerados.front()), antes);
    EXPECT_TRUE(f->BTNOK->isEnabled());
}

TEST_F(GeraEContasForm, AnoEQuadrimestreRecusados)
{
    TFRMGERARSIMPARA* f = abrir();
    struct Caso
    {
        const char* ano;
        int quadrimestre;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"2016", 3, "Selecione o quadrimestre."}, Caso{"20x5", 0, "Informe o ano com quatro dígitos."},
                          Caso{"", 0, "Informe o ano com quatro dígitos."}}) {
        mensagens.textos.clear();
        f->Cbano->setCurrentText(QString::fromLatin1(c.ano));
        f->Cbmes->setCurrentIndex(c.quadrimestre);
        f->btnGerarClick();
        EXPECT_EQ(mensagens.textos, QStringList({QString::fromUtf8(c.mensagem)})) << c.ano;
        EXPECT_FALSE(f->ultimaVariante().has_value());
    }
    EXPECT_FALSE(QFileInfo::exists(pastaEContas()));
    EXPECT_EQ(relatorios, 0);
}

TEST_F(GeraEContasForm, Ano2014VaiParaOLayoutAntigo)
{
    exec(tx, "update FOLHA set ANO_REF = '2014'");
    TFRMGERARSIMPARA* f = abrir();
    f->Cbano->setCurrentText(QStringLiteral("2014"));
    f->Cbmes->setCurrentIndex(1);
    f->btnGerarClick();
    EXPECT_EQ(f->ultimaVariante(), courts::econtas::Variante::Ate2014);
    EXPECT_EQ(mensagens.textos, QStringList({"Arquivo gerado com sucesso"}));
    EXPECT_EQ(arquivos(), QStringList({"/econtas/2014/PA1234567/Consolidado/SAOJOAODOPARA_quad_02_2014_ConsolidadoPM.txt",
                                       "/econtas/2014/PA1234567/UG1234567/SAOJOAODOPARA_quad_02_2014_UG1234567_PMSJ.txt"}));
}

TEST_F(GeraEContasForm, SoCriticaNaoGeraNada)
{
    TFRMGERARSIMPARA* f = abrir(true);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relatório de inconsistências do E-Contas"));
    EXPECT_EQ(f->height(), 200);
    EXPECT_FALSE(f->feArquivo->isVisible());
    EXPECT_FALSE(f->lSalvarEm->isVisible());
    EXPECT_TRUE(f->BTNOK->isVisible());
    f->Cbmes->setCurrentIndex(1);
    f->btnGerarClick();
    EXPECT_EQ(mensagens.textos, QStringList({"Não foram encontradas inconsistências."}));
    EXPECT_EQ(relatorios, 0);
    EXPECT_FALSE(QFileInfo::exists(pastaEContas()));

    // With findings: their report, and still nothing written.
    mensagens.textos.clear();
    exec(tx, "update UNIDADES_GESTORAS set CD_TIPO_UG_SAGRES = null");
    f->btnGerarClick();
    EXPECT_EQ(relatorios, 1);
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pastaEContas()));
}

} // namespace gera_econtas_form_test
