// The margin filter offscreen over a hand-made payroll: its controls and remembered percentage,
// the printed list grouped with its filters, the declarations, the CSV dialog's rows and the
// mail merge of the data file into a document template, each read back.

#include "../loans/MargensFolhaDb.h"
#include "../platform/office/OfficeFixtures.h"
#include "../support/ReportsFixture.h"
#include "../ui/UiTestSupport.h"

#include "data/TDm.h"
#include "loans/forms/TFrmFIltroRptMargemConsig.h"
#include "platform/office/ZipPackage.h"
#include "platform/report/Painter.h"
#include "platform/system/Installation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace frm_margem_consig_test {

using loans::forms::TFrmFIltroRptMargemConsig;

class MargemConsigForm : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    QTemporaryDir dir;
    std::unique_ptr<TFrmFIltroRptMargemConsig> f;
    std::vector<report::Document> documentos;

    void SetUp() override
    {
        sys::setInstallationRoot(dir.path() + "/");
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        entidade::Parametros ep;
        ep.vinculos = 6;
        ep.orgaos = 2;
        db::Transaction& tx = dm.VADIravid;
        entidade::gerar(tx, ep);
        tx.execute(QStringLiteral("DELETE FROM FOLHA"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET ACUM_LIQUIDO = 'S', AC_MARGEM_CONS = 'N', CONSIGNACAO = 'N'"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET AC_MARGEM_CONS = 'S' WHERE CODIGO IN (1, 7)"));
        tx.execute(QStringLiteral("UPDATE PROVENTOS SET CONSIGNACAO = 'S' WHERE CODIGO = 4"));
        tx.execute(QStringLiteral("UPDATE ENTIDADE SET GESTOR = 'PREFEITO TESTE', CARGO_GEST = 'PREFEITO'"));
        // Bond 1: margin 610; bond 2: 300; bond 4: consignments above the margin (-30 declared).
        consigtest::linhaFolha(tx, 1, entidade::evSalarioBase, "3000", "0");
        consigtest::linhaFolha(tx, 1, entidade::evInss, "0", "300");
        consigtest::linhaFolha(tx, 1, entidade::evConsignado, "0", "200");
        consigtest::linhaFolha(tx, 2, entidade::evSalarioBase, "1000", "0");
        consigtest::linhaFolha(tx, 4, entidade::evSalarioBase, "100", "0");
        consigtest::linhaFolha(tx, 4, entidade::evConsignado, "0", "60");
        dm.commitRetaining();
        abrir();
    }

    void abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("202405");
        c.question = &question;
        f = std::make_unique<TFrmFIltroRptMargemConsig>(c);
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
        f->show();
        QApplication::processEvents();
        f->EAno->setText(QStringLiteral("2024"));
        f->CBMes_ref->setCurrentIndex(5);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    void TearDown() override
    {
        f.reset();
        QApplication::processEvents();
        dm.disconnectAll();
        sys::setInstallationRoot({});
    }

    QString texto(const report::Document& d, const QString& nome)
    {
        const QString pdf = dir.filePath(nome + ".pdf");
        QString erro;
        EXPECT_TRUE(report::writePdf(d, pdf, &erro)) << erro.toStdString();
        if (qEnvironmentVariableIsSet("ZZ_KEEP_REPORT") && d.pageCount() > 0)
            report::renderPage(d, 0, 110).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/" + nome + ".png");
        return reports_fixture::textoPdf(pdf).join(u'\f');
    }

    static QStringList letrasRepetidas(QWidget* form)
    {
        QHash<QString, QString> donos;
        QStringList repetidas;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString t;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                t = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                t = l->text();
            const QString k = QKeySequence::mnemonic(t).toString();
            if (k.isEmpty())
                continue;
            if (donos.contains(k))
                repetidas << t + QStringLiteral(" / ") + donos.value(k);
            donos.insert(k, t);
        }
        return repetidas;
    }
};

TEST_F(MargemConsigForm, OffscreenControlsAndTheRememberedPercentage)
{
    f->resize(1366, 768);
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Margem consignável"));
    EXPECT_EQ(f->ceMargem->text(), QStringLiteral("30,00"));
    EXPECT_FALSE(f->CBB_Banco->isVisible());
    EXPECT_FALSE(f->Gprog->isVisible());
    EXPECT_FALSE(f->CBEscNome->isVisible());
    EXPECT_EQ(f->grupoAgrupamento->checkedId(), -1);
    f->CBMargemWord->setChecked(true);
    f->grupoRelatorio->button(0)->click();
    QApplication::processEvents();
    EXPECT_TRUE(f->CBB_Banco->isVisible());
    EXPECT_TRUE(f->Gprog->isVisible());
    EXPECT_TRUE(f->LProg->isVisible());
    EXPECT_EQ(letrasRepetidas(f.get()), QStringList());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/TFrmFIltroRptMargemConsig.png"));
    f->grupoRelatorio->button(1)->click();
    EXPECT_FALSE(f->CBB_Banco->isVisible());

    // Above 100 the edit keeps 100; the value typed comes back next time.
    f->ceMargem->setText(QStringLiteral("150"));
    emit f->ceMargem->editingFinished();
    EXPECT_EQ(f->ceMargem->text(), QStringLiteral("100,00"));
    f->ceMargem->setText(QStringLiteral("35,5"));
    f->reject();
    abrir();
    EXPECT_EQ(f->ceMargem->text(), QStringLiteral("35,50"));
    f->ceMargem->clear();
    sink.shown.clear();
    EXPECT_FALSE(f->executarOK());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Informe a margem consignável, de 0 a 100."));
    EXPECT_TRUE(documentos.empty());
}

TEST_F(MargemConsigForm, PrintedListGroupedByOrganWithItsFilters)
{
    f->grupoAgrupamento->button(int(loans::AgrupamentoMargem::Orgao))->click();
    f->CBQuebra->setChecked(true);
    f->CBFiltros->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u) << sink.shown.value(0).text.toStdString();
    const QString t = texto(documentos[0], QStringLiteral("margens"));
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"MARGEM CONSIGNÁVEL", "Competência:", "Maio de 2024", "ÓRGÃO:", "TODOS",
                                                  "FONTE:", "TODAS", "Matríc.", "Nome", "CPF", "Valor da Margem", "Órgão : "}),
              QString());
    EXPECT_TRUE(t.contains(QStringLiteral("610,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("300,00")));
    const qint64 orgaos = db::scalar(dm.VADIravid, QStringLiteral("SELECT COUNT(DISTINCT CD_ORGAO) FROM FOLHA")).toInt();
    EXPECT_EQ(documentos[0].pageCount(), orgaos);
    EXPECT_EQ(t.count(QStringLiteral("Órgão : ")), orgaos);

    // No group, no filters: one page, no group titles nor filter lines.
    documentos.clear();
    f->grupoAgrupamento->button(int(loans::AgrupamentoMargem::Nenhum))->click();
    f->CBFiltros->setChecked(false);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u);
    const QString u = texto(documentos[0], QStringLiteral("margens2"));
    EXPECT_EQ(documentos[0].pageCount(), 1);
    EXPECT_FALSE(u.contains(QStringLiteral("Órgão : ")));
    EXPECT_FALSE(u.contains(QStringLiteral("TODOS")));

    // Nothing selected: the message, no list.
    documentos.clear();
    sink.shown.clear();
    f->EBanco->setText(QStringLiteral("999"));
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(documentos.empty());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(MargemConsigForm, DeclarationsOnePagePerBond)
{
    f->grupoRelatorio->button(0)->click();
    f->CBB_Banco->setCurrentIndex(0);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u) << sink.shown.value(0).text.toStdString();
    EXPECT_EQ(documentos[0].pageCount(), 3);
    const QString t = texto(documentos[0], QStringLiteral("declaracoes"));
    EXPECT_EQ(reports_fixture::missingInOrder(t, {"CONSIGNAÇÃO", "REF.: Maio de 2024", "CPF.......:", "MATRÍCULA.:",
                                                  "EVENTOS", "REFERÊNCIAS", "TOTAIS", "BASE DE CÁLCULO:", "CONSIGNAÇÕES:",
                                                  "MARGEM BRUTA (30,00%)", "MARGEM DISPONÍVEL", "INFORMAMOS QUE",
                                                  "PREFEITO TESTE", "PARA USO DO BANCO", "BANCO DO BRASIL",
                                                  "GERENTE DO BANCO", "( )SIM", "BANCO DO BRASIL CONCORDA"}),
              QString());
    EXPECT_TRUE(t.contains(QStringLiteral("SEISCENTOS E DEZ REAIS")));
    EXPECT_TRUE(t.contains(QStringLiteral("-30,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("MENOS TRINTA REAIS")));

    // No lender: the bank's parentheses stay empty.
    documentos.clear();
    f->CBB_Banco->setCurrentIndex(-1);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u);
    EXPECT_TRUE(texto(documentos[0], QStringLiteral("declaracoes2")).contains(QStringLiteral("BANCO ()")));
}

TEST_F(MargemConsigForm, CsvDialogRowsAndTheMailMergeOfThreeBonds)
{
    f->CBCsv->setChecked(true);
    std::function<UMalaDireta::LinhasCSV()> fonte;
    f->exportarCsv = [&](std::function<UMalaDireta::LinhasCSV()> x) { fonte = std::move(x); };
    ASSERT_TRUE(f->executarOK());
    ASSERT_TRUE(fonte);
    for (int vez = 0; vez < 2; ++vez) {
        UMalaDireta::LinhasCSV l = fonte();
        ASSERT_EQ(l.colunas.size(), 13u);
        int n = 0;
        std::vector<report::Value> row;
        while (l.proxima(row))
            ++n;
        EXPECT_EQ(n, 3) << vez;
    }
    f->CBCsv->setChecked(false);

    // The template: the name and the margin in words in the body.
    office_test::Parts partes = office_test::docxParts();
    for (auto& [nome, dados] : partes)
        if (nome == u"word/document.xml")
            dados.replace("MERGEFIELD NOME \\* MERGEFORMAT", "MERGEFIELD NOME")
                .replace("FIELD Car", "FIELD VALOR_MARGEM_EXT")
                .replace(">go <", ">ENSO <");
    const QString modelo = dir.filePath(QStringLiteral("modelos/margem.docx"));
    QDir().mkpath(dir.filePath(QStringLiteral("modelos")));
    office_test::writePackage(modelo, partes);

    f->CBMargemWord->setChecked(true);
    f->escolherModelo = [&] { return modelo; };
    QUrl aberto;
    f->abrirDocumento = [&](const QUrl& u) {
        aberto = u;
        return true;
    };
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_TRUE(QFile::exists(TFrmFIltroRptMargemConsig::arquivoMalaDireta()));
    EXPECT_EQ(TFrmFIltroRptMargemConsig::arquivoMalaDireta(), dir.filePath(QStringLiteral("doc/margens.csv")));
    ASSERT_TRUE(aberto.isLocalFile()) << (sink.shown.isEmpty() ? std::string() : sink.shown.last().text.toStdString());
    EXPECT_EQ(QFileInfo(aberto.toLocalFile()).absolutePath(), QFileInfo(modelo).absolutePath());
    const QByteArray corpo = *office::ZipPackage::readFile(aberto.toLocalFile()).find(QStringLiteral("word/document.xml"));
    const QString xml = QString::fromUtf8(corpo);
    EXPECT_EQ(xml.count(QStringLiteral("<w:sectPr")), 3);
    EXPECT_TRUE(xml.contains(QStringLiteral("SEISCENTOS E DEZ REAIS")));
    EXPECT_TRUE(xml.contains(QStringLiteral("TREZENTOS REAIS")));
    EXPECT_EQ(f->Gprog->value(), 3);

    // A legacy .doc is refused by the merge, and the refusal is shown.
    const QString doc = dir.filePath(QStringLiteral("modelos/velho.doc"));
    QFile d(doc);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("\xD0\xCF\x11\xE0 velho");
    d.close();
    f->escolherModelo = [&] { return doc; };
    aberto.clear();
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_FALSE(aberto.isValid());
    ASSERT_FALSE(sink.shown.isEmpty());
    EXPECT_TRUE(sink.shown.last().text.contains(QStringLiteral(".doc"))) << sink.shown.last().text.toStdString();
}

} // namespace frm_margem_consig_test
} // namespace
