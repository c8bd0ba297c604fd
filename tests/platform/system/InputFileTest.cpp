// An outside file is opened once: an ordinary file within its limit is read whole; a folder, a
// FIFO (never waited on), a device, a missing file and a file one byte above its limit are
// refused with the operator's message before a byte is read.

#include "ArquivosDeFora.h"
#include "platform/system/InputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(InputFile, AnOrdinaryFileWithinItsLimitIsReadWholeEverythingElseIsRefusedWithItsReason)
{
    QTemporaryDir dir;
    const qint64 limite = 64LL << 20;
    const QString comum = dir.filePath(QStringLiteral("comum.txt"));
    {
        QFile f(comum);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("linha 1\r\nlinha 2\r\n");
    }
    const QString noLimite = dir.filePath(QStringLiteral("no-limite.ret"));
    const QString acima = dir.filePath(QStringLiteral("acima.ret"));
    ASSERT_TRUE(testsupport::criarEsparso(noLimite, limite));
    ASSERT_TRUE(testsupport::criarEsparso(acima, limite + 1));
    const QString fifo = dir.filePath(QStringLiteral("fila"));
    ASSERT_TRUE(testsupport::criarFifo(fifo));
    const QString link = dir.filePath(QStringLiteral("zero.ret"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));

    struct Caso
    {
        const char* oque;
        QString caminho;
        QString problema;   // empty: read
    };
    const Caso casos[] = {
        {"ordinary file", comum, {}},
        {"exactly at the limit", noLimite, {}},
        {"one byte above the limit", acima,
         QStringLiteral("O arquivo \"%1\" tem 67.108.865 bytes, mais que o limite de 64 MB (67.108.864 bytes) para um "
                        "arquivo deste tipo. Nada foi lido.")
             .arg(acima)},
        {"a FIFO", fifo,
         QStringLiteral("\"%1\" não é um arquivo comum (é um pipe, um dispositivo ou um soquete) e não foi lido.").arg(fifo)},
        {"a link to a device", link,
         QStringLiteral("\"%1\" não é um arquivo comum (é um pipe, um dispositivo ou um soquete) e não foi lido.").arg(link)},
        {"a folder", dir.path(), QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(dir.path())},
        {"missing", dir.filePath(QStringLiteral("nada.txt")),
         QStringLiteral("O arquivo \"%1\" não existe.").arg(dir.filePath(QStringLiteral("nada.txt")))},
    };
    for (const Caso& c : casos) {
        QString problema;
        QByteArray lido;
        const qint64 antes = testsupport::picoDeMemoria();
        const bool livre = testsupport::semBloquear(c.caminho, [&] {
            try {
                sys::InputFile f(c.caminho, limite);
                EXPECT_TRUE(f.file().isOpen()) << c.oque;
                lido = c.caminho == comum ? f.readAll() : QByteArray();
            } catch (const sys::InputFileError& e) {
                problema = e.message();
            }
        });
        EXPECT_TRUE(livre) << c.oque << ": waited on the file";
        EXPECT_EQ(problema, c.problema) << c.oque;
        EXPECT_LT(testsupport::picoDeMemoria() - antes, 16LL << 20) << c.oque;
        if (c.caminho == comum)
            EXPECT_EQ(lido, QByteArray("linha 1\r\nlinha 2\r\n"));
    }
}

// What is read is the file opened, not whatever the name leads to afterwards.
TEST(InputFile, ANameSwappedAfterTheOpeningChangesNothingRead)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("pacote.bkp"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("o arquivo aberto");
    }
    sys::InputFile aberto(caminho, 1024);
    ASSERT_TRUE(QFile::remove(caminho));
    ASSERT_TRUE(testsupport::criarEsparso(caminho, 1LL << 30));
    EXPECT_EQ(aberto.size(), 16);
    EXPECT_EQ(aberto.readAll(), QByteArray("o arquivo aberto"));
}

TEST(InputFile, LimitsAreSaidAsTheOperatorReadsThem)
{
    EXPECT_EQ(sys::describeLimit(64LL << 20), QStringLiteral("64 MB (67.108.864 bytes)"));
    EXPECT_EQ(sys::describeLimit(8LL << 30), QStringLiteral("8 GB (8.589.934.592 bytes)"));
    EXPECT_EQ(sys::describeLimit(1000), QStringLiteral("1.000 bytes"));
}

} // namespace
