// The end-of-contract report over the synthetic entity, read back from its PDF.

#include "FormsFixture.h"

#include "EntidadeSintetica.h"
#include "reports/employees/reports/TFrmRptFimContrato.h"

#include "platform/report/Export.h"
#include "platform/report/Painter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using reports_employees::TFrmRptFimContrato;

// Fills the database with a synthetic entity, builds the report for a month and checks the text
// that pdftotext reads from the exported PDF, so the selection of bonds and the printed layout are
// tested together.
class FimContratoTest : public aberturatest::FormsTest
{
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        entidade::Parametros p;
        p.vinculos = 100;   // contracts of bonds 25 and 75 end on 2024-06-30
        p.linhasDoMes = false;
        entidade::gerar(dm.VADIravid, p);
        // A contract without an end is never listed.
        dm.VADIravid.execute("UPDATE VINCULOS_FUNCIONARIO SET DTA_INI_CONTR_TEMP = '2024-01-01' WHERE MATRICULA = '0000030'");
        dm.commitRetaining();
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, nullptr, {QString(), &sink, nullptr, {}}); }

    // Exports to a temporary folder that is removed on return, and has pdftotext write to standard
    // output (the last "-"). If the export fails the result is empty, and the caller's first
    // pattern then fails to match.
    static QString pdfText(const report::Document& doc)
    {
        QTemporaryDir dir;
        const QString pdf = dir.path() + "/fim.pdf";
        if (!report::writePdf(doc, pdf))
            return {};
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(FimContratoTest, ListsTheBondsEndingInTheMonthAndTheirTotal)
{
    // In May no contract ends, so the query gives no rows and mostrar must answer false.
    EXPECT_EQ(TFrmRptFimContrato::linhas(ctx(), "2024", "05").rowCount(), 0);
    EXPECT_FALSE(TFrmRptFimContrato::mostrar(ctx(), "2024", "05", nullptr)) << "no report for a month without ends";

    const report::Document doc = TFrmRptFimContrato::documento(ctx(), "2024", "06");
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = pdfText(doc);
    // Regular expressions in reading order: each search starts where the last match ended, so a
    // line out of place fails as well as one left out. The entity's name stands first and last, so
    // it must appear again after the total.
    const QStringList ordem = {"MUNICIPIO SINTETICO", "FOLHA DE PAGAMENTO", "FUNCIONÁRIOS EM FIM DE CONTRATO",
                               "Página 1 de 1", "Matrícula\\s+Funcionário\\s+Início de Contrato\\s+Fim de Contrato",
                               "0000025\\s+SERVIDOR 000025\\s+01/05/2023\\s+30/06/2024",
                               "0000075\\s+SERVIDOR 000075\\s+01/05/2023\\s+30/06/2024",
                               "Total de Vínculos Geral :\\s+2", "MUNICIPIO SINTETICO"};
    qsizetype at = 0;
    for (const QString& p : ordem) {
        const QRegularExpressionMatch m = QRegularExpression(p).match(text, at);
        ASSERT_TRUE(m.hasMatch()) << p.toStdString() << "\n" << text.toStdString();
        at = m.capturedEnd();
    }
    EXPECT_EQ(text.indexOf("0000030"), -1);
    EXPECT_EQ(text.indexOf("RUA DAS FLORES"), -1) << "the footer's address line stays blank";

    // Pages count from 0, so this is the report's only page.
    const QImage pagina = report::renderPage(doc, 0, 110);
    ASSERT_FALSE(pagina.isNull());
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        pagina.save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/fim_contrato.png"));
}

} // namespace
