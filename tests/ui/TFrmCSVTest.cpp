// The CSV export dialog over a dataset, and the document merge that follows a
// data file: what the operator sees, what is written and read back, and what
// a refusal leaves (nothing).

#include "UiTestSupport.h"

#include "../platform/office/OfficeFixtures.h"

#include "data/FuncaoGeral.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/office/ZipPackage.h"
#include "platform/system/Cp1252.h"
#include "ui/TFrmCSV.h"
#include "ui/UWordOle.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace frm_csv_test {

void preencher(ds::ClientDataset& d)
{
    d.addField("NOME", "", ds::FieldKind::Text, 40);
    d.addField("ADMISSAO", "", ds::FieldKind::Date);
    ds::FieldDef valor;
    valor.name = "SALARIO";
    valor.kind = ds::FieldKind::Numeric;
    valor.scale = 2;
    d.addField(valor);
    d.createDataset();
    d.append();
    d.fieldByName("NOME").setAsString("Ana");
    d.fieldByName("ADMISSAO").setAsDate(QDate(2020, 2, 3));
    d.fieldByName("SALARIO").setAsCurrency(sys::Currency::fromCents(38000));
    d.post();
}

TEST(TFrmCSV, ShowsTheFormatsAndWritesTheChosenOnesStayingOpen)
{
    QTemporaryDir dir;
    ds::ClientDataset d;
    preencher(d);
    uitest::RecordingSink sink;
    ui::TFrmCSV f(d, &sink);
    f.show();

    const QDate hoje = QDate::currentDate();
    QStringList datas;
    for (auto* b : f.RGFormatDate->buttons())
        datas << b->text();
    EXPECT_EQ(datas, (QStringList{hoje.toString("dd/MM/yyyy"), FuncaoGeral::dataextenso(hoje), hoje.toString("dd/MM/yy"),
                                  hoje.toString("yyyy-MM-dd"), hoje.toString("dd.MM.yy"), hoje.toString("dd.MM.yyyy")}));
    EXPECT_EQ(f.RGFormatMoeda->button(0)->text(), "380,00");
    EXPECT_EQ(f.RGFormatMoeda->button(1)->text(), "R$ 380,00");
    EXPECT_TRUE(f.RGFormatDate->button(0)->isChecked());
    EXPECT_TRUE(f.cbExtenso->isChecked());

    // No file named: told, nothing written.
    EXPECT_FALSE(f.BTNOKClick());
    EXPECT_EQ(sink.texts(), QStringList{"Informe o nome do arquivo."});

    const QString saida = dir.filePath("func.csv");
    f.escolherArquivo = [&] { return saida; };
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(f.EArquivo->text(), saida);
    f.RGFormatDate->button(1)->setChecked(true);
    f.RGFormatMoeda->button(1)->setChecked(true);
    sink.shown.clear();
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{"Operação Completada com sucesso."});
    EXPECT_TRUE(f.isVisible());
    QFile lido(saida);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(sys::fromCp1252(lido.readAll()),
              "\"NOME\";\"ADMISSAO\";\"SALARIO\";\"SALARIO_EXTENSO\"\r\n"
              "\"Ana\";\"3 de Fevereiro de 2020\";\"R$ 380,00\";\"TREZENTOS E OITENTA REAIS\"\r\n");

    // Again with the words box cleared: the same file, no words column.
    f.cbExtenso->setChecked(false);
    QTest::mouseClick(f.BTNOK, Qt::LeftButton);
    lido.seek(0);
    EXPECT_EQ(sys::fromCp1252(lido.readAll()),
              "\"NOME\";\"ADMISSAO\";\"SALARIO\"\r\n\"Ana\";\"3 de Fevereiro de 2020\";\"R$ 380,00\"\r\n");

    const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(f.grab().save(fotos + "/TFrmCSV.png"));
}

TEST(TWord, MergesIntoANewDocumentOpensItAndShowsItsPath)
{
    QTemporaryDir dir;
    office_test::writePackage(dir.filePath("contrato.docx"), office_test::docxParts());
    QFile dados(dir.filePath("contrato.csv"));
    ASSERT_TRUE(dados.open(QIODevice::WriteOnly));
    dados.write(sys::toCp1252("\"NOME\";\"CARGO\"\r\n\"Jo\u00e3o\";\"Vigia\"\r\n"));
    dados.close();

    uitest::RecordingSink sink;
    ui::TWord word(&sink);
    QList<QUrl> abertos;
    word.abrirDocumento = [&](const QUrl& u) { return abertos << u, true; };
    word.escolherModelo = [&] { return dir.filePath("contrato.docx"); };
    const QString doc = word.escolherEMesclar(dir.filePath("contrato.csv"));
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(QFileInfo(doc).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(abertos, QList<QUrl>{QUrl::fromLocalFile(doc)});
    EXPECT_EQ(sink.texts(), QStringList{"Documento gerado:\r" + QDir::toNativeSeparators(doc)});
    EXPECT_TRUE(office::ZipPackage::readFile(doc).find("word/document.xml")->contains("Jo\xc3\xa3o"));

    // A legacy template: refused by name, nothing written, nothing opened.
    sink.shown.clear();
    abertos.clear();
    const QStringList antes = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_TRUE(word.AbrirMalaDireta(dir.filePath("velho.doc"), dir.filePath("contrato.csv")).isEmpty());
    EXPECT_EQ(sink.texts(), QStringList{"Modelos .doc não são suportados; salve o documento como .docx ou .odt."});
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), antes);

    // Cancelled: nothing happens.
    sink.shown.clear();
    word.escolherModelo = [] { return QString(); };
    EXPECT_TRUE(word.escolherEMesclar(dir.filePath("contrato.csv")).isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());
}

} // namespace frm_csv_test
