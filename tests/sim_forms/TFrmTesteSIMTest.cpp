// The SIM file integrity test form offscreen: findings previewed as their report, or the
// message and the payroll summary; the report as PDF text.

#include "../sim/LinhasSIM.h"
#include "ReportsFixture.h"
#include "TestDatabase.h"
#include "platform/report/Painter.h"
#include "platform/textprint/Canvas.h"
#include "sim/IntegridadeSIM.h"
#include "sim/forms/TFrmTesteSIM.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace frmtestesimteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

class FrmTesteSIM : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    std::vector<report::Document> relatorios;
    std::vector<textprint::TextDocument> impressos;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR')"));
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) VALUES ('10', 'EFETIVO')"));
        tx.commitRetaining();
        using namespace linhassim;
        arquivo("AP", {linhaAP()});
        arquivo("IR", {linhaIR()});
        arquivo("CR", {linhaCR()});
        arquivo("AF", {linhaAF("0000001234.56")});
        arquivo("FP", {linhaFP("0000001234.56")});
    }

    void arquivo(const char* tipo, const QStringList& linhas)
    {
        QFile f(sim::arquivoTesteSIM(pasta.path(), QString::fromLatin1(tipo), QStringLiteral("2024"),
                                     QStringLiteral("05")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }

    std::unique_ptr<sim::forms::TFrmTesteSIM> abrir()
    {
        sim::forms::TesteSIMContext c;
        c.tx = &tx;
        c.env.root = pasta.path();
        c.env.mensagens = &mensagens;
        auto f = std::make_unique<sim::forms::TFrmTesteSIM>(c);
        f->mostrarRelatorio = [this](report::Document d) { relatorios.push_back(std::move(d)); };
        f->imprimir = [this](const textprint::TextDocument& d) { impressos.push_back(d); };
        f->escolherArquivo = [this] { return QDir(pasta.path()).filePath(QStringLiteral("AP202405.CPF")); };
        f->CBBMes->setCurrentIndex(4);
        f->EANo->setText(QStringLiteral("2024"));
        f->Button1Click();
        return f;
    }
};

} // namespace frmtestesimteste

using frmtestesimteste::FrmTesteSIM;

TEST_F(FrmTesteSIM, CleanFilesGiveTheMessageAndThePayrollSummary)
{
    auto f = abrir();
    EXPECT_TRUE(f->Ecaminho->text().endsWith(QDir::separator()));
    f->show();
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty())
        f->grab().save(png + QStringLiteral("/TFrmTesteSIM.png"));
    f->BtnExec->click();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(mensagens.vistas,
              QStringList{QStringLiteral("Não foram encontrados erros nos arquivos de Pessoal e Folha da Pagamento do SIM")});
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList p1 = impressos.front().pageText(0);
    ASSERT_EQ(p1.size(), 6);
    EXPECT_EQ(p1.at(2), QStringLiteral("RELATÓRIO  : Resumo da Folha do SIM"));
    EXPECT_EQ(p1.at(5), QStringLiteral("01     01        AN     R$ 1.234,56    R$ 0,00       R$ 0,00"));

    // A value with two points passes the layout but stops the summary.
    arquivo("FP", {linhassim::linhaFP("00000001.0.00", "0000000000.00", "0000000000.00")});
    arquivo("AF", {linhassim::linhaAF("0000000001.00")});
    mensagens.vistas.clear();
    impressos.clear();
    f->BtnExec->click();
    EXPECT_TRUE(impressos.empty());
    ASSERT_FALSE(mensagens.vistas.isEmpty());
    EXPECT_EQ(mensagens.vistas.last(), sim::kMsgConversaoSIM);
}

TEST_F(FrmTesteSIM, FindingsArePreviewedOnePairABandInOrder)
{
    QString ruim = linhassim::linhaAP();
    ruim[44] = u'x';
    arquivo("AP", {ruim, linhassim::linhaAP(), ruim});
    arquivo("FP", {linhassim::linhaFP("0000001234.57")});
    tx.execute(QStringLiteral("INSERT INTO ERROS_SIM_ITENS (TABELA, COD_ERRO, LINHAS) VALUES ('XX', '9999', '/1')"));
    auto f = abrir();
    f->BtnExec->click();
    EXPECT_TRUE(mensagens.vistas.isEmpty());
    EXPECT_TRUE(impressos.empty());
    ASSERT_EQ(relatorios.size(), 1u);
    QTemporaryDir saida;
    const QString pdf = saida.filePath(QStringLiteral("teste.pdf"));
    ASSERT_TRUE(report::writePdf(relatorios.front(), pdf));
    const QString texto = reports_fixture::textoPdf(pdf).join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("RELATÓRIO DE CRÍTICAS DOS ARQUIVOS DO SIM")));
    const qsizetype ap = texto.indexOf(QStringLiteral("AP0007"));
    const qsizetype fp = texto.indexOf(QStringLiteral("FP0014"));
    ASSERT_GE(ap, 0);
    EXPECT_GT(fp, ap);
    EXPECT_TRUE(texto.contains(QStringLiteral("/1/3")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Campo FM_ING: código inválido")));
    EXPECT_FALSE(texto.contains(QStringLiteral("XX9999"))); // replaced by this run
    const QString png = qEnvironmentVariable("ZZ_GRAB_DIR");
    if (!png.isEmpty()) {
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                        QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                        QStringLiteral("1"), pdf, png + QStringLiteral("/TRptTesteSim")});
    }
}
