// The import form: the file-name checks, an unreadable file that deletes
// nothing, and the two reports as printed (the import report with its totals,
// contributions, declaration, signatures, errors and warnings; the error
// report when no line was imported).

#include "PayrollFormsSupport.h"

#include "payroll/forms/TfrmImportaAutonomos.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using payroll::forms::TfrmImportaAutonomos;

namespace {

// Runs the self-employed import form on a given file and checks its messages, the imported rows
// and the printed text of its report. SetUp commits the occupation, a table constraint and the
// signatories that the import and the report use. Each call of importar() then builds a new form,
// clicks OK and returns the report as text, or an empty string when no report was shown. The tests
// feed it refused file names, a mixed fixture file and a file with no usable line.
class ImportaAutonomosFormTest : public payrolltest::PayrollFormTest
{
protected:
    void SetUp() override
    {
        PayrollFormTest::SetUp();
        exec("update or insert into CBO (ID_CBO, NOME) values ('123456', 'PINTOR') matching (ID_CBO)");
        // Makes the database itself refuse a pay of 777, so an insert can fail even for a line
        // whose fields are well formed.
        dm.VADIravid.executeImmediate(
            "ALTER TABLE AUTONOMOS_LANCAMENTOS ADD CONSTRAINT CK_TESTE_REMUN CHECK (REMUNERACAO <> 777)");
        // In Firebird a new constraint takes effect when its transaction commits.
        dm.commitRetaining();
        // The accountant gets a name but a null post, the case in which the report must leave his
        // signature out.
        exec("update PARAMS_SYSTEM set ASS_RESP_FOLHA = 'ANA RESPONSAVEL', CARGO_RESP_FOLHA = 'CHEFE DE PESSOAL', "
             "ASS_RESP_CONTABIL = 'CARLOS CONTADOR', CARGO_RESP_CONTABIL = null");
    }

    // Runs OK on the file and reads the report shown.
    QString importar(const QString& arquivo, const QString& nome)
    {
        auto* f = keep(new TfrmImportaAutonomos(env()));
        QString texto;
        // The callback runs during the click below, while texto is still alive, and turns the
        // report into text at once because it only receives references to the report and its rows.
        // If it is not called, texto stays empty.
        f->mostrarRelatorio = [&](const report::Report& r, const report::DataSource& rows) {
            texto = textoPdf(report::layout(r, rows), nome);
        };
        f->EArquivo->setText(arquivo);
        f->BTNOK->click();
        QWidget* w = f;
        w->grab().save(qEnvironmentVariable("ZZ_SHOTS_DIR", "/tmp/zz-shots") + "/TfrmImportaAutonomos.png");
        return texto;
    }
};

TEST_F(ImportaAutonomosFormTest, FileNameChecksAndAnUnreadableFileDeleteNothing)
{
    // A row left from an earlier import. It must still be there after the three refusals.
    exec("insert into AUTONOMOS_IMPORTADOS (CODIGO, NOME) values (1, 'DA VEZ ANTERIOR')");
    struct Caso { QString arquivo; QString msg; };
    // The cases go one step further each time: no path, a wrong extension, and a .txt name that
    // passes the format check but has no file behind it.
    const Caso casos[] = {{"", "Informe o caminho do arquivo."},
                          {"/tmp/pagamentos.csv", "Formato de arquivo inválido."},
                          {tdb.dir() + "/nao-existe.txt", "Não foi possível ler o arquivo \"" + tdb.dir()
                                                              + "/nao-existe.txt\". Nada foi importado.\rO arquivo \""
                                                              + tdb.dir() + "/nao-existe.txt\" não existe."}};
    for (const Caso& k : casos) {
        EXPECT_TRUE(importar(k.arquivo, "nada").isEmpty());
        // last() must not be called on an empty list, so the test stops here if no message was
        // shown.
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.last().text, k.msg);
        EXPECT_EQ(sink.shown.last().title, "Atenção");
    }
    EXPECT_EQ(committed("select count(*) from AUTONOMOS_IMPORTADOS").toInt(), 1);
}

TEST_F(ImportaAutonomosFormTest, ImportReportWithTotalsErrorsAndWarnings)
{
    const QString t = importar(ZZ_SOURCE_DIR "/tests/payroll/fixtures/autonomos.txt", "TRptAutonomosImportados");
    EXPECT_TRUE(sink.texts().contains("Autônomos importados"));
    // The expected figures follow from the single pay of 1.000,00: the base is 20% of it, 200,00;
    // the employer's 20% of that base is 40,00, the insured person's 11% is 22,00, and the two add
    // up to 62,00.
    EXPECT_TRUE(emOrdem(t, {"RELATÓRIO DE AUTÔNOMOS IMPORTADOS", "PIS/PASEP", "Nome do Autônomo", "Categoria", "CBO",
                            "Remuneração", "12012345672", "SILVA, JOSÉ DA", "15", "000000", "1.000,00",
                            "TOTAL REMUNERAÇÃO:", "1.000,00", "BASE DE CÁLCULO:", "200,00", "PATRONAL(20%):", "40,00",
                            "SEGURADO(11%):", "22,00", "TOTAL A RECEBER:", "62,00",
                            "Declaramos para os devidos fins", "autênticas.", "firmamos a presente.",
                            "ANA RESPONSAVEL", "CHEFE DE PESSOAL", "RELATÓRIO DE ERROS",
                            "LINHA 2: Autônomo MARIA está com mês (00) ou ano () inválido!", "LINHA 11:",
                            "RELATÓRIO DE AVISOS", "LINHA 1: Autônomo SILVA, JOSÉ DA com cbo 000000"}))
        << t.toStdString();
    EXPECT_EQ(t.indexOf("CARLOS CONTADOR"), -1);     // his post is empty
}

TEST_F(ImportaAutonomosFormTest, NothingImportedShowsTheErrorReport)
{
    const QString arquivo = tdb.dir() + "/ruins.txt";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("INVALIDO,12345678901,13,123456,\"700,00\",03/2024,0,0,0,\"700,00\",,,,REPARO\r\n\r\n");
    // Closing flushes the buffered text, so the form finds the complete file.
    f.close();
    const QString t = importar(arquivo, "TRptAutonomosImportadosErros2");
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Nenhum autônomo foi importado! Clique em OK para ver o relatório de erros");
    EXPECT_TRUE(emOrdem(t, {"ERROS AO IMPORTAR AUTÔNOMOS", "ERROS OCORRIDOS DURANTE A IMPORTAÇÃO",
                            "LINHA 1: PIS/PASEP 12345678901 do autônomo INVALIDO é Inválido!",
                            "LINHA 2: Linha em branco."}))
        << t.toStdString();
}

} // namespace
