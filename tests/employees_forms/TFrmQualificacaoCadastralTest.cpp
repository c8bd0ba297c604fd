// The cadastral qualification form: the answer read into the inconsistency
// report by CPF (findings adding up while the form is open), and the payroll
// layout of the same report.

#include "employees/forms/EmployeeForms.h"
#include "employees/forms/TFrmQualificacaoCadastral.h"

#include "../registers_forms/RegisterFormsSupport.h"

#include "data/FuncaoGeralLookups.h"
#include "data/reports/TRptInconsistencias.h"
#include "platform/report/Painter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Writes the document as a PDF and reads its text back through the external pdftotext program, so
// the assertions see what was really printed. The -layout option keeps the columns of a row on one
// line, which the "name, blanks, registration" patterns rely on, and "-" sends the text to
// standard output. The checks are not fatal: if the program cannot start, the wait fails and the
// result is an empty string.
QString pdfTexto(const report::Document& doc, const QString& pdf)
{
    EXPECT_TRUE(report::writePdf(doc, pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Adds two entities with the same INSCRICAO to the register fixture, the second alone flagged
// ENT_PADRAO 'S', so a test can tell whether a report heading takes the entity in use or simply
// the first row. The temporary folder holds the answer files and the PDFs and goes away with the
// fixture.
class QualificacaoFormTest : public regtest::RegisterFormTest
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        RegisterFormTest::SetUp();
        // The municipality is written before the entities that name it by COD_IBGE, and "update or
        // insert" keeps this working when the row already exists.
        exec("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
             "matching (COD_IBGE)");
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'OUTRA ENTIDADE', '12345678000190', '1', "
             "'1244', '582', '8411600', '1', '2', 'RUA A', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', "
             "'2402', 2, 1, 20, 'N', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000')");
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (2, 'MUNICIPIO EM USO', '12345678000190', '1', "
             "'1244', '582', '8411600', '1', '2', 'RUA B', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', "
             "'2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000')");
    }
    // Writes raw bytes, so the caller decides the encoding and the line ends. Calls share one file
    // name and truncate it, so a new answer replaces the one before. The file is flushed and
    // closed when f leaves scope, before the form reads it.
    QString retorno(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("retorno.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
};

TEST_F(QualificacaoFormTest, TheAnswerPrintsByCpfAndAddsUp)
{
    auto* f = keep(new employees::forms::TFrmQualificacaoCadastral(env()));
    std::vector<report::Document> docs;
    // The report is captured instead of shown, so the size of docs counts how many times the form
    // produced one.
    f->mostrarRelatorio = [&](const report::Document& d) { docs.push_back(d); };
    EXPECT_EQ(f->cbMes->count(), 13);
    EXPECT_EQ(f->cbMes->itemText(3), "03 - Março");

    // Four lines: the report still shows, empty.
    f->edCaminho->setText(retorno("h\r\nh\r\n1;2;A;x;1\r\nt\r\n"));
    f->BTNImportar->click();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(f->achados().empty());

    // \xc9 is the single Latin-1 byte for É, and the report must print JOSÉ, so the form has to
    // decode the answer as single-byte text. With five lines, one more than above, the worker's
    // line in the middle is now read, and its last two fields give one finding for the NIS and one
    // for the CPF.
    f->edCaminho->setText(retorno("h\r\nh\r\n00000000123;00000000456;JOS\xc9 DA SILVA;01011980;1;1\r\nt\r\nt\r\n"));
    f->BTNImportar->click();
    f->BTNImportar->click();   // a second reading adds its findings
    ASSERT_EQ(docs.size(), 3u);
    // Two findings for each of the two readings make 4, and the three reports are the empty one
    // plus one for each reading.
    EXPECT_EQ(f->achados().size(), 4u);
    const QString text = pdfTexto(docs.back(), dir.filePath("inconsistencias.pdf"));
    EXPECT_TRUE(text.contains("MUNICIPIO EM USO")) << text.toStdString();
    EXPECT_FALSE(text.contains("OUTRA ENTIDADE"));
    // The number beside the name is the first field of the line, 00000000123, not the second one,
    // 00000000456.
    EXPECT_TRUE(text.contains(QRegularExpression("JOSÉ DA SILVA\\s+00000000123"))) << text.toStdString();
    EXPECT_EQ(text.count("NIS inválido"), 2);
    EXPECT_EQ(text.count("CPF inválido"), 2);
    // The images go to the system's temporary folder rather than to dir, so they are still there
    // after the fixture has removed its own folder.
    EXPECT_TRUE(report::renderPage(docs.back(), 0).save(QDir::temp().filePath("inconsistencias_cpf.png")));

    // A file that cannot be opened is named.
    f->edCaminho->setText(dir.filePath("nao-existe.txt"));
    f->BTNImportar->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("O arquivo \"%1\" não existe.").arg(dir.filePath("nao-existe.txt")));
    // The count stays at 3: a file that cannot be opened ends the import before any report is
    // produced.
    EXPECT_EQ(docs.size(), 3u);

    bool registered = false;
    for (const auto& e : employees::forms::employeeFormTable())
        registered |= e.formClass == "TFrmQualificacaoCadastral";
    EXPECT_TRUE(registered);
    EXPECT_TRUE(f->grab().save(QDir::temp().filePath("qualificacao.png")));
}

TEST_F(QualificacaoFormTest, PayrollLayoutGroupsByOrganSectorAndBond)
{
    report::DataSource rows({"CD_ORGAO", "ORGAO", "CD_SETOR", "SETOR", "MATRICULA", "NOME", "CARGO", "INCONSISTENCIA"});
    // The organ's number sets both its code and its name, while the sector, the person's name and
    // the post stay fixed, so the groups differ by organ and registration alone. The finding is
    // decoded as UTF-8 because it carries accents.
    auto add = [&](int orgao, const char* mat, const char* achado) {
        rows.appendRow({{"CD_ORGAO", report::Value(qint64(orgao))}, {"ORGAO", report::Value(QStringLiteral("SECRETARIA %1").arg(orgao))},
                        {"CD_SETOR", report::Value(qint64(1))}, {"SETOR", report::Value(QStringLiteral("PESSOAL"))},
                        {"MATRICULA", report::Value(QString::fromLatin1(mat))}, {"NOME", report::Value(QStringLiteral("FULANO"))},
                        {"CARGO", report::Value(QStringLiteral("AUXILIAR"))}, {"INCONSISTENCIA", report::Value(QString::fromUtf8(achado))}});
    };
    add(1, "0000123", "Sem salário base");
    add(1, "0000123", "Sem banco");
    add(2, "0000200", "Sem lotação");
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(dm, nullptr, env().sqlEnv);
    const report::Document doc = data::reports::TRptInconsistencias::documento(c, QString(), rows);
    EXPECT_EQ(doc.pageCount(), 2);   // each organ on a new page
    const QString text = pdfTexto(doc, dir.filePath("folha.pdf"));
    EXPECT_TRUE(text.contains("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA"));
    // Two rows share registration 0000123, yet the worker's line must be printed once, with both
    // findings belonging to it.
    EXPECT_EQ(text.count(QRegularExpression("0000123\\s+FULANO\\s+AUXILIAR")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("Sem salário base"));
    EXPECT_TRUE(text.contains("Sem banco"));
    EXPECT_TRUE(text.contains("SECRETARIA 2"));
}

} // namespace
