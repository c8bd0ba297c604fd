// The consignment forms offscreen on the small Banco do Brasil entity: the value comparison with
// its report, the reasons form's F1/F2, the consignment form's "Gerar C.Cheque" and hidden reasons
// button, and the effectuation filter's OK.

#include "../bank/RemessaDb.h"
#include "../ui/UiTestSupport.h"
#include "ReportsFixture.h"

#include "data/TDm.h"
#include "loans/forms/TFrmComparativoValoresConsig.h"
#include "loans/forms/TFrmFiltroEfetivConsig.h"
#include "loans/forms/TFrmImportaConsignados.h"
#include "loans/forms/TfrmConsigMotivo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
namespace consignacao_forms_test {

class ConsignacaoForms : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    uitest::RecordingSink sink;
    TDm dm{&sink};
    QTemporaryDir dir;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        remessatest::folha(dm.VADIravid);
        dm.commitRetaining();
    }
    void TearDown() override { dm.disconnectAll(); }

    QString escrever(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = dir.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }

    static QString detalhe(const char* nome, const char* cpf, const char* centavos)
    {
        return remessatest::montar(240, {{8, "3"}, {16, QString::fromLatin1(nome)}, {52, QString::fromLatin1(cpf)},
                                         {144, QString::fromLatin1(centavos)}});
    }

    static QStringList coluna(QTableWidget* t, int c)
    {
        QStringList r;
        for (int i = 0; i < t->rowCount(); ++i)
            r << t->item(i, c)->text();
        return r;
    }
};

TEST_F(ConsignacaoForms, ComparisonLoadsBothFilesZeroesAndPrintsTheDifferences)
{
    loans::forms::ComparativoConsigContext c;
    c.tx = &dm.VADIravid;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    loans::forms::TFrmComparativoValoresConsig f(c);
    std::optional<report::Document> doc;
    f.mostrarDocumento = [&](const report::Document& d) { doc = d; };
    f.jvFeCSV->setText(escrever(QStringLiteral("lista.csv"),
                                "MATRICULA;NOME;CPF;REF;VALOR;OCORRENCIA\r\n"
                                "0000001;\"ANA MARIA\";11111111111;01/10;100,00;OK\r\n"
                                "0000001;\"ANA MARIA\";11111111111;02/10;0;NAO DESCONTADO\r\n"
                                "0000002;\"BRUNO LIMA\";22222222222;01/05;50,00;OK\r\n"
                                "0000003;\"CARLA SOUZA\";33333333333;01/05;20,00;OK\r\n"
                                "0000009;SEM VALOR;99999999999\r\n"));
    f.jvFeTXT->setText(escrever(QStringLiteral("banco.txt"),
                                remessatest::arquivoDe({detalhe("ANA MARIA", "11111111111", "000004000"),
                                                        detalhe("ANA MARIA", "11111111111", "000010000"),
                                                        detalhe("BRUNO LIMA", "22222222222", "000005500"),
                                                        detalhe("DANIEL", "44444444444", "000001000")})));
    f.Button1->click();
    f.Button2->click();
    ASSERT_EQ(f.GridCSV->rowCount(), 4);
    ASSERT_EQ(f.GridTXT->rowCount(), 4);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Linhas não importadas:\rLinha 6: 0000009 - SEM")});
    EXPECT_EQ(coluna(f.GridTXT, 2), (QStringList{QStringLiteral("40,00"), QStringLiteral("100,00"), QStringLiteral("55,00"),
                                                 QStringLiteral("10,00")}));
    f.EPesqTXT->setText(QStringLiteral("bruno"));
    EXPECT_EQ(coluna(f.GridTXT, 0), QStringList{QStringLiteral("BRUNO LIMA")});
    EXPECT_EQ(f.LProg->text(), QStringLiteral("Importando TXT Registro 3 de 3"));

    // ANA's zero row (her first) zeroes the bank's 40.00; her 100.00 then matches the bank's 100.00.
    f.Button3->click();
    EXPECT_TRUE(f.EPesqTXT->text().isEmpty());
    EXPECT_EQ(coluna(f.GridTXT, 2).first(), QStringLiteral("0,00"));
    EXPECT_EQ(f.LProg->text(), QStringLiteral("Atualizando registros Não Importados CSV/TXT Registro 1 de 1"));

    f.Button4->click();
    ASSERT_EQ(f.cdsComparaValores().size(), 1u);
    EXPECT_EQ(f.cdsComparaValores()[0].matricula, QStringLiteral("0000002"));
    ASSERT_TRUE(doc.has_value());
    const QString pdf = dir.filePath(QStringLiteral("comparativo.pdf"));
    QString erro;
    ASSERT_TRUE(report::writePdf(*doc, pdf, &erro)) << erro.toStdString();
    const QImage pagina = report::renderPage(*doc, 0, 110);
    EXPECT_FALSE(pagina.isNull());
    if (const QString pasta = qEnvironmentVariable("ZZ_KEEP_REPORT"); !pasta.isEmpty())
        pagina.save(pasta + QStringLiteral("/TRptComparativoValoresConsig.png"));
    const QString texto = reports_fixture::textoPdf(pdf).join(u'\f');
    EXPECT_EQ(reports_fixture::missingInOrder(
                  texto, {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), QStringLiteral("COMPARATIVO DE VALORES CONSIGNADOS"),
                          QStringLiteral("ÓRGÃO:"), QStringLiteral("MATRÍCULA"), QStringLiteral("VALOR CSV"),
                          QStringLiteral("VALOR TXT"), QStringLiteral("0000002"), QStringLiteral("BRUNO LIMA"),
                          QStringLiteral("22222222222"), QStringLiteral("50,00"), QStringLiteral("55,00"),
                          QStringLiteral("TOTAL"), QStringLiteral("50,00"), QStringLiteral("55,00")}),
              QString())
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1"))) << texto.toStdString();
    f.resize(1366, 768);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmComparativoValoresConsig.png"));
}

TEST_F(ConsignacaoForms, ReasonsFormEditsWithF1AndSavesWithF2)
{
    dm.VADIravid.execute("insert into RETORNO_MARGEM (ID, CPF, STATUS, COMPETENCIA, VALOR, MATRICULA, NOME, PROVENTO, MOTIVO) "
                         "values (1, '33333333333', 'N', '202405', 20, '0000003', 'CARLA SOUZA', 2, 'H8')");
    dm.commitRetaining();
    loans::forms::TfrmConsigMotivo f(dm.VADIravid, sink);
    f.show();
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("gula"));
    EXPECT_EQ(f.DBGrid1->item(0, 3)->text(), QStringLiteral("20,00"));
    QTest::keyClick(f.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Utilize F1 para editar o registro antes de salvar."));
    QTest::keyClick(f.DBGrid1, Qt::Key_F1);
    ASSERT_EQ(f.emEdicao(), 0);
    const auto editor = [&f] { return f.DBGrid1->viewport()->findChild<QLineEdit*>(); };
    ASSERT_NE(editor(), nullptr);
    editor()->setText(QStringLiteral("FORA DA FOLHA"));
    QTest::keyClick(f.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(sink.texts().value(1), QStringLiteral("Registro Salvo com Sucesso"));
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT MOTIVO FROM RETORNO_MARGEM WHERE ID = 1").toString(),
              QStringLiteral("FORA DA FOLHA"));
    // Delete drops an edit not saved.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(f.DBGrid1, Qt::Key_F1);
    ASSERT_NE(editor(), nullptr);
    editor()->setText(QStringLiteral("OUTRO"));
    QTest::keyClick(f.DBGrid1, Qt::Key_Delete);
    EXPECT_EQ(f.emEdicao(), -1);
    EXPECT_EQ(f.DBGrid1->item(0, 4)->text(), QStringLiteral("FORA DA FOLHA"));
}

TEST_F(ConsignacaoForms, ConsignmentFormWritesThePayslipTextFile)
{
    loans::forms::ConsignadosContext c;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    c.mensagens = &sink;
    loans::forms::TFrmImportaConsignados f(c);
    f.show();
    EXPECT_FALSE(f.Button1->isVisible());
    EXPECT_TRUE(f.bsSkinButton1->isVisible());
    EXPECT_FALSE(f.bsSkinButton1Click());
    EXPECT_EQ(sink.texts().value(0), QStringLiteral("Informe o diretório."));
    const QString arquivo = dir.filePath(QStringLiteral("contracheques/cc.txt"));
    f.JvFilenameEdit1->setText(arquivo);
    f.bsSkinButton1->click();
    EXPECT_EQ(sink.texts().value(1), QStringLiteral("Operação Completada com Sucesso."));
    // Four bonds: 16 + 17 + 15 + 15 lines.
    EXPECT_EQ(remessatest::ler(arquivo).count("\r\n"), 63);
    EXPECT_EQ(f.LProg->text(), QStringLiteral("Registro Servidores 4 de 4"));
    // The hidden button opens the reasons form.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<loans::forms::TfrmConsigMotivo*>(w))
                d->reject();
    });
    f.Button1->click();
}

TEST_F(ConsignacaoForms, EffectuationFilterWritesTheAnswer)
{
    ui::FiltroBaseContext c;
    c.dm = &dm;
    c.env.root = dir.path();
    c.env.mensagens = &sink;
    c.comp_aberta = QStringLiteral("202405");
    loans::forms::TFrmFiltroEfetivConsig f(c);
    f.show();
    QApplication::processEvents();
    f.EAno->setText(QStringLiteral("2024"));
    f.CBMes_ref->setCurrentIndex(5);
    f.Eeve->setText(QStringLiteral("2"));
    f.feArquivoOrigem->setText(
        escrever(QStringLiteral("banco.txt"), remessatest::arquivoDe({detalhe("ANA MARIA", "11111111111", "000100000"),
                                                                      detalhe("BRUNO", "22222222222", "000027551")})));
    f.feArquivoDestino->setText(dir.filePath(QStringLiteral("retorno.txt")));
    ASSERT_TRUE(f.executarOK()) << sink.texts().join(u'\n').toStdString();
    EXPECT_EQ(f.resultado().efetivados, 1);
    EXPECT_EQ(f.resultado().naoEfetivados, 1);
    const QList<QByteArray> linhas = remessatest::ler(dir.filePath(QStringLiteral("retorno.txt"))).split('\n');
    EXPECT_EQ(linhas.value(0).mid(230, 2), QByteArray("00"));
    EXPECT_EQ(linhas.value(1).mid(230, 2), QByteArray("H3"));
    f.resize(1366, 768);
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f.grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmFiltroEfetivConsig.png"));
}

} // namespace consignacao_forms_test
} // namespace
