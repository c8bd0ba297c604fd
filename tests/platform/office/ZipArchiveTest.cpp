// The plain zip archive: entries under the files' bare names, and a failed archive leaves no
// file behind and an earlier archive of the same name untouched.
#include "platform/office/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zip_archive_test {

void gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

TEST(ZipArchive, EntradasComONomeDoArquivoEFalhaSemResto)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    gravar(dir.filePath(QStringLiteral("sub/PE201603.SIP")), "a#b\r\n");
    gravar(dir.filePath(QStringLiteral("outro.txt")), QByteArray(5000, 'x'));
    const QString zip = dir.filePath(QStringLiteral("123201603PAAAAIP.zip"));
    office::writeZipArchive(zip, {dir.filePath(QStringLiteral("sub/PE201603.SIP")), dir.filePath(QStringLiteral("outro.txt"))});
    const auto lido = office::ZipPackage::readFile(zip);
    ASSERT_EQ(lido.entries().size(), 2u);
    EXPECT_EQ(lido.entries()[0].name, QStringLiteral("PE201603.SIP"));
    EXPECT_EQ(lido.entries()[0].data, QByteArray("a#b\r\n"));
    EXPECT_EQ(lido.entries()[1].data.size(), 5000);

    // A missing file or a repeated name: refused, the earlier archive stays as it was.
    QFile antes(zip);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray bytes = antes.readAll();
    antes.close();
    EXPECT_THROW(office::writeZipArchive(zip, {dir.filePath(QStringLiteral("falta.txt"))}), office::PackageError);
    EXPECT_THROW(office::writeZipArchive(zip, {dir.filePath(QStringLiteral("outro.txt")), dir.filePath(QStringLiteral("outro.txt"))}),
                 office::PackageError);
    QFile depois(zip);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
}

} // namespace zip_archive_test
