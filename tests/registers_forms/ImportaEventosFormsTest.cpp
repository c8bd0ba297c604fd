// The layout register (positional or column fields by the layout's type) and
// the import form: a file imported, the report read back as text, the lines
// adding up while the form is open.

#include "RegisterFormsSupport.h"

#include "../employees/DependentesDb.h"

#include "registers/forms/TFrmImportaeventosLayout.h"
#include "registers/forms/TFrmLayoutsEventos.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/report/Painter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace registers::forms;

namespace {

// The fixture holds what one import needs: an entity, event 50, MARIA's bond 0000123, one payroll
// line already there and one positional layout. The file lines written in the import test are cut
// to the positions of that layout, so the two must change together.
class ImportaEventosFormsTest : public regtest::RegisterFormTest
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        // The base connects dm to the throwaway database, so it has to run before VADIravid is
        // used below.
        RegisterFormTest::SetUp();
        auto& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("update PARAMS_SYSTEM set COMP_ABERTA = '202603'");
        // "update or insert" works whether or not the new database already has this city. The
        // entity below refers to the same COD_IBGE.
        tx.execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
                   "matching (COD_IBGE)");
        tx.execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
                   "PORTE, ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, "
                   "DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, "
                   "NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO DE TESTE', "
                   "'12345678000190', '1', '1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', "
                   "'60000000', '2304400', 'PREFEITO', '2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', "
                   "'0000', '0000', '0000', '0000', '0000', '0000')");
        deptest::evento(tx, 50, "-", "M");
        deptest::pessoa(tx, 7, QStringLiteral("MARIA DA SILVA"));
        deptest::vinculo(tx, 1, QStringLiteral("0000123"), 7);
        // This line puts event 50 on bond 0000123 before the import, so the file's first line
        // meets an existing row and the form has to ask what to do with it.
        deptest::linhaFolha(tx, 50, sys::Currency::fromUnits(1), QStringLiteral("0000123"), 7);
        // Type 1 is positional: characters 1-7 are the registration, 8-18 the CPF and 30-39 the
        // value. With TIPO_PONTOFLUTUANTE null, the digits 0000000345 are read as 3.45.
        tx.execute("insert into LAYOUT_IMPORT_EVE (CODIGO, DESCRICAO, TIPOEVENTO, TIPO_LAYOUT, TIPO_PONTOFLUTUANTE, "
                   "POS_MAT_INI, POS_MAT_FIM, POS_CPF_INI, POS_CPF_FIM, POS_VLR_INI, POS_VLR_FIM) values "
                   "(gen_id(GEN_LAYOUT_IMPORT_EVE_ID, 1), 'SINDICATO', 'D', 1, null, 1, 7, 8, 18, 30, 39)");
        // Committed so that other attachments, such as the one behind committed(), see these rows.
        dm.commitRetaining();
    }
};

TEST_F(ImportaEventosFormsTest, TheLayoutRegisterShowsTheFieldsOfItsType)
{
    auto* f = keep(new TFrmLayoutsEventos(env(QStringLiteral("CE"), QStringLiteral("U000063S"))));
    EXPECT_TRUE(f->mostraPosicional());
    EXPECT_TRUE(f->control("POS_VLR_FIM")->isVisible());
    EXPECT_FALSE(f->control("COL_VLR")->isVisible());
    f->BTNnovo->click();
    ds::Dataset* d = f->dataset(0);
    d->fieldByName("DESCRICAO").setAsString("CONSIGNADO");
    d->fieldByName("TIPOEVENTO").setAsString("D");
    // The type is changed on the dataset and not through a control, so this also checks that the
    // visible fields follow the dataset.
    d->fieldByName("TIPO_LAYOUT").setAsInt(2);
    EXPECT_FALSE(f->mostraPosicional());
    EXPECT_TRUE(f->control("COL_VLR")->isVisible());
    EXPECT_FALSE(f->control("POS_VLR_FIM")->isVisible());
    d->fieldByName("COL_VLR").setAsInt(5);
    f->BTNSalvar->click();
    EXPECT_FALSE(d->isEditing()) << sink.texts().join("|").toStdString();
    EXPECT_EQ(committed("select COL_VLR from LAYOUT_IMPORT_EVE where DESCRICAO = 'CONSIGNADO'").toInt(), 5);
    EXPECT_TRUE(f->grab().save(QDir::temp().filePath(QStringLiteral("layouts_eventos.png"))));
}

TEST_F(ImportaEventosFormsTest, ImportShowsTheReportWithBothTotals)
{
    const QString path = dir.filePath(QStringLiteral("sindicato.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("000012352998224725           0000000345\r\n"
                "000099900000000000           0000001000\r\n");
    }
    auto* f = keep(new TFrmImportaeventosLayout(env()));
    std::vector<report::Document> relatorios;
    // Takes the place of showing the report, so the test can count the documents and read them.
    f->mostrarRelatorio = [&](const report::Document& d) { relatorios.push_back(d); };
    ASSERT_EQ(f->cbLayout->count(), 1);
    // The path goes in between quotes, and the field is expected to drop them.
    f->edArquivo->setText(QStringLiteral("\"") + path + QStringLiteral("\""));
    EXPECT_EQ(f->edArquivo->text(), path);
    // The fake search dialog returns this value, so F2 fills in event 50 and its name without a
    // window.
    searchAnswer = db::Value(std::int64_t(50));
    QTest::keyClick(f->edEvento, Qt::Key_F2);
    EXPECT_EQ(f->edEvento->text(), "50");
    EXPECT_EQ(f->lbEvento->text(), "EVENTO 50");
    question.answer = false;   // keep the row already there
    f->BTNOK->click();
    ASSERT_EQ(relatorios.size(), 1u) << sink.texts().join("|").toStdString();
    EXPECT_EQ(question.lastTitle, "Atenção");
    EXPECT_EQ(committed("select count(*) from FOLHA where CD_PROVENTO = 50").toInt(), 2);
    EXPECT_EQ(committed("select VL_TOTAL_DSP from FOLHA where CODIGO = (select max(CODIGO) from FOLHA)").toString(),
              "3.45");

    // A second file adds to the report; a bad one stops naming its line and still shows it.
    {
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The "x" falls inside positions 30-39, so the value can't be read as a number.
        g.write("0000123                      00000000x5\r\n");
    }
    f->BTNOK->click();
    EXPECT_TRUE(sink.texts().last().startsWith("Linha 1 do arquivo")) << sink.texts().join("|").toStdString();
    ASSERT_EQ(relatorios.size(), 2u);
    // The two entries come from the first file; the refused line adds none.
    EXPECT_EQ(f->entradas().size(), 2u);

    const QString pdf = dir.filePath(QStringLiteral("importacao.pdf"));
    ASSERT_TRUE(report::writePdf(relatorios.back(), pdf));
    QProcess p;
    // Needs pdftotext on the machine. "-layout" keeps the columns of a row on one text line, which
    // the patterns below rely on, and "-" sends the text to standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("IMPORTAÇÃO DE EVENTOS")) << text.toStdString();
    EXPECT_TRUE(text.contains("MUNICIPIO DE TESTE"));
    EXPECT_TRUE(text.contains("50 - EVENTO 50"));
    EXPECT_TRUE(text.contains(QRegularExpression("0000123-MARIA DA SILVA\\s+3,45\\s+IMPORTADO\\s+52998224725")))
        << text.toStdString();
    // Without a bond there is no registration or name to print, only the dash.
    EXPECT_TRUE(text.contains(QRegularExpression("-\\s+10,00\\s+NÃO IMPORTADO\\s+00000000000")));
    EXPECT_TRUE(text.contains(QRegularExpression("Total Importado :\\s+3,45")));
    // The file total also counts the line not imported: 3.45 + 10.00 = 13.45.
    EXPECT_TRUE(text.contains(QRegularExpression("Total Arquivo :\\s+13,45")));
    EXPECT_TRUE(report::renderPage(relatorios.back(), 0).save(QDir::temp().filePath(QStringLiteral("importacao.png"))));
}

} // namespace
