// What the office layer writes holds persons' data: a workbook, a zip archive and a merged
// document are their owner's alone under the usual umask 022; and the text cells of a CSV made
// for a spreadsheet never start like a formula.

#include "OfficeFixtures.h"

#include "platform/office/MailMerge.h"
#include "platform/office/SpreadsheetText.h"
#include "platform/office/Workbook.h"
#include "platform/office/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace private_output_test {

using namespace office;

// Gives the nine permission bits of the file, or 0 when stat fails. Since 0 never equals 0600, a
// file that was not written fails the comparison instead of slipping through.
unsigned modo(const QString& caminho)
{
    struct stat st{};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

TEST(PrivateOutput, WorkbookArchiveAndMergedDocumentAreTheOwnersAlone)
{
    QTemporaryDir dir;
    // The umask belongs to the whole process. With 022 a plainly created file would be 0644, so a
    // result of 0600 has to come from the writers and not from a stricter umask in the
    // environment.
    const mode_t anterior = ::umask(022);

    const QString planilha = dir.filePath(QStringLiteral("folha.xlsx"));
    {
        Workbook wb(planilha);
        wb.setText(wb.addSheet(QStringLiteral("Folha")), 0, 0, QStringLiteral("ANA"));
        QString erro;
        ASSERT_TRUE(wb.commit(&erro)) << erro.toStdString();
    }
    const QString solto = dir.filePath(QStringLiteral("PE201603.SIP"));
    {
        // The inner block closes the file, which flushes its bytes before writeZipArchive reads
        // them. The CSV below is closed the same way before the merge.
        QFile f(solto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ANA;123\r\n");
    }
    const QString zip = dir.filePath(QStringLiteral("remessa.zip"));
    writeZipArchive(zip, {solto});
    const QString modelo = dir.filePath(QStringLiteral("contrato.docx"));
    office_test::writePackage(modelo, office_test::docxParts());
    const QString dados = dir.filePath(QStringLiteral("contrato.csv"));
    {
        QFile f(dados);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"NOME\";\"CARGO\"\r\n\"Ana\";\"Professora\"\r\n");
    }
    // The merge returns the path of the file it made, which is then checked with the other two.
    const QString documento = mergeToNewDocument(modelo, dados, QString(), QDateTime(QDate(2024, 1, 5), QTime(14, 30)));
    ::umask(anterior);

    for (const QString& f : {planilha, zip, documento})
        EXPECT_EQ(modo(f), 0600u) << f.toStdString();
}

TEST(SpreadsheetText, TheFourPrefixesTabAndCarriageReturnGetAnApostrophe)
{
    // Pairs of input and expected text. Just the first character counts: "Ana = Bia" and " =A1"
    // stay as they are, and "'=A1" gets no second apostrophe.
    const struct
    {
        const char* texto;
        const char* escrito;
    } casos[] = {
        {"=HYPERLINK(\"http://x\";\"y\")", "'=HYPERLINK(\"http://x\";\"y\")"},
        {"+5585", "'+5585"},
        {"-Ana", "'-Ana"},
        {"@SOMA(A1)", "'@SOMA(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "'\rcmd"},
        {"Ana = Bia", "Ana = Bia"},
        {" =A1", " =A1"},
        {"'=A1", "'=A1"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(spreadsheetText(QString::fromUtf8(c.texto)), QString::fromUtf8(c.escrito)) << c.texto;
}

} // namespace private_output_test
