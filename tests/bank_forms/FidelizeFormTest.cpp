// The Bradesco Fidelize form offscreen: it fits with its buttons in view and its own Alt letters; a
// post without a Bradesco occupation prints the inconsistency report (read back from its PDF) and
// writes no file; once every post has one, the file is written.

#include "BankFormsSupport.h"
#include "ReportsFixture.h"

#include "bank/forms/TFrmFiltroBradescoFidelize.h"

namespace {
namespace fidelizeform_test {

using bank::forms::TFrmFiltroBradescoFidelize;

// Runs one form twice over the same payroll, first with posts that lack the bank's occupation and
// then with the occupation filled in. Both runs return true and show the same closing message, so
// the outcomes are told apart by the reports collected and by whether the file exists. The report
// is captured as a document through a hook, written to PDF and searched as text.
class FidelizeForm : public bankformtest::BankFormTest
{
};

TEST_F(FidelizeForm, InconsistentPostsPrintTheReportAndNoFileThenTheFileIsWritten)
{
    auto* f = keep(new TFrmFiltroBradescoFidelize(contexto()));
    f->resize(f->sizeHint());
    QApplication::processEvents();
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 740);
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
        if (b->isVisible())
            EXPECT_TRUE(f->rect().contains(b->mapTo(f, b->rect().bottomRight()))) << b->text().toStdString();
    EXPECT_EQ(letrasRepetidas(f), QStringList());
    foto(f, QStringLiteral("TFrmFiltroBradescoFidelize.png"));

    competencia(f);
    const QString arquivo = dir.filePath(QStringLiteral("BRAFIDELIZE.TXT"));
    f->escolherArquivo = [&arquivo](const QString& proposto) {
        EXPECT_EQ(proposto, QStringLiteral("BRAFIDELIZE.TXT"));
        return arquivo;
    };
    f->bsSkinButton24Click();
    EXPECT_EQ(f->eCaminho->text(), arquivo);
    std::vector<report::Document> relatorios;
    // Keeps the report instead of showing it. The vector is captured by reference and has to
    // outlive both runs.
    f->mostrarRelatorio = [&relatorios](report::Document d) { relatorios.push_back(std::move(d)); };

    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação Finalizada.")});
    EXPECT_FALSE(QFile::exists(arquivo));
    ASSERT_EQ(relatorios.size(), 1u);
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    QString erro;
    ASSERT_TRUE(report::writePdf(relatorios[0], pdf, &erro)) << erro.toStdString();
    // Saves a picture of the first page only when the variable names a folder; an ordinary run
    // skips it.
    if (const QString pasta = qEnvironmentVariable("ZZ_KEEP_REPORT"); !pasta.isEmpty())
        report::renderPage(relatorios[0], 0, 110).save(pasta + QStringLiteral("/TFrmInconsistenciaFidelize.png"));
    const QString texto = reports_fixture::textoPdf(pdf).join(u'\f');
    for (const char* esperado : {"Relatórios de Inconsistências.", "CBO BRADESCO NÃO INFORMADO NO CARGO.", "AVISO",
                                 // DESC_CHAVE holds 60 characters.
                                 "EM CONFIGURAÇÕES ASSOCIE OS CARGOS LISTADOS A UM CBO BRADESC", "411010-AUXILIAR",
                                 "TOTAL DE ERROS :"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

    // The occupation goes in before the posts that refer to it, and both are committed before the
    // second run.
    dm.VADIravid.execute("insert into CBO_BRADESCO (NUMERO, DESCRICAO) values ('123', 'AUXILIAR ADMINISTRATIVO')");
    dm.VADIravid.execute("update CARGOS set CBOBRADESCO = '123'");
    dm.commitRetaining();
    sink.shown.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Operação Finalizada.")});
    // Still the one report of the first run: the second added none.
    EXPECT_EQ(relatorios.size(), 1u);
    // Four records of 708 bytes, each with a two-byte line end: 2840 bytes.
    EXPECT_EQ(remessatest::ler(arquivo).size(), 4 * (708 + 2));
}

} // namespace fidelizeform_test
} // namespace
