#include "ArquivosDeFora.h"
#include "data/FuncaoGeral.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

using namespace FuncaoGeral;

namespace {

class PackedFiles : public ::testing::Test
{
protected:
    QTemporaryDir tmp;

    QString path(const QString& rel) const { return tmp.filePath(rel); }

    QString writeFile(const QString& rel, const QByteArray& content) const
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }

    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QString emptyDir(const QString& rel) const
    {
        QDir().mkpath(path(rel));
        return path(rel);
    }

    static QStringList listing(const QString& dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    // A pack made by hand: the layout bytes compressed into one zlib stream.
    QString writePack(const QString& rel, const QByteArray& layout) const
    {
        uLongf size = compressBound(static_cast<uLong>(layout.size()));
        QByteArray z(static_cast<qsizetype>(size), Qt::Uninitialized);
        EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &size,
                            reinterpret_cast<const Bytef*>(layout.constData()), static_cast<uLong>(layout.size()), 9),
                  Z_OK);
        z.resize(static_cast<qsizetype>(size));
        return writeFile(rel, z);
    }

    static QByteArray inflateAll(const QByteArray& z)
    {
        QByteArray out(1 << 20, Qt::Uninitialized);
        uLongf size = static_cast<uLongf>(out.size());
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(z.constData()), static_cast<uLong>(z.size())),
                  Z_OK);
        out.resize(static_cast<qsizetype>(size));
        return out;
    }
};

QByteArray le32(qint32 v)
{
    const qint32 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), 4);
}

QByteArray entry(const QByteArray& name, const QByteArray& content, std::optional<qint32> declaredSize = {})
{
    return le32(static_cast<qint32>(name.size())) + name
           + le32(declaredSize.value_or(static_cast<qint32>(content.size()))) + content + QByteArray(1, '\0');
}

} // namespace

TEST_F(PackedFiles, KnownLayoutByteForByte)
{
    const QString a = writeFile(QStringLiteral("src/relatorio.cds"), QByteArray("ABC"));
    const QString b = writeFile(QStringLiteral("src/sub/Configuração.ini"), QByteArray());
    const QString pack = path(QStringLiteral("out/deep/pacote.zip"));
    Comprimir(pack, {a, b});

    const QByteArray z = readFile(pack);
    ASSERT_GE(z.size(), 2);
    EXPECT_EQ(static_cast<quint8>(z.at(0)), 0x78);
    EXPECT_EQ(static_cast<quint8>(z.at(1)), 0xDA); // best compression

    const QByteArray expected = QByteArray::fromHex("02000000"                        // two entries
                                                    "0d000000") + "relatorio.cds"     // name
                                + QByteArray::fromHex("03000000") + "ABC" + QByteArray(1, '\0')
                                + QByteArray::fromHex("10000000") + "Configura\xE7\xE3o.ini" // Windows-1252 name
                                + QByteArray::fromHex("00000000") + QByteArray(1, '\0');
    EXPECT_EQ(inflateAll(z), expected);

    const QString empty = path(QStringLiteral("vazio.bkp"));
    Comprimir(empty, {});
    EXPECT_EQ(inflateAll(readFile(empty)), QByteArray::fromHex("00000000"));
    EXPECT_TRUE(Descomprimir(empty, emptyDir(QStringLiteral("nada")), kMaxBytesPacoteBackup).isEmpty());
    EXPECT_TRUE(listing(path(QStringLiteral("nada"))).isEmpty());
}

TEST_F(PackedFiles, RoundTripReplacesSameNamesAndEmptyFiles)
{
    QByteArray binary;
    for (int i = 0; i < 200000; ++i)
        binary.append(static_cast<char>((i * 7919) % 256));
    const QString big = writeFile(QStringLiteral("a/dados.bin"), binary);
    const QString first = writeFile(QStringLiteral("a/filtro.lvf"), QByteArray("primeiro"));
    const QString second = writeFile(QStringLiteral("b/filtro.lvf"), QByteArray("segundo"));
    const QString empty = writeFile(QStringLiteral("a/vazio.txt"), QByteArray());
    const QString dots = writeFile(QStringLiteral("a/folha..2024.xml"), QByteArray("<pontos/>"));
    const QString pack = path(QStringLiteral("pacote.bkp"));
    Comprimir(pack, {big, first, empty, second, dots});

    const QString dest = emptyDir(QStringLiteral("dest"));
    writeFile(QStringLiteral("dest/vazio.txt"), QByteArray("old content")); // replaced
    const QStringList written = Descomprimir(pack, dest + QLatin1Char('/'), kMaxBytesPacoteBackup);
    EXPECT_EQ(written, QStringList({"dados.bin", "filtro.lvf", "vazio.txt", "filtro.lvf", "folha..2024.xml"}));
    EXPECT_EQ(listing(dest), QStringList({"dados.bin", "filtro.lvf", "folha..2024.xml", "vazio.txt"}));
    EXPECT_EQ(readFile(dest + QStringLiteral("/folha..2024.xml")), QByteArray("<pontos/>"));
    EXPECT_EQ(readFile(dest + QStringLiteral("/dados.bin")), binary);
    EXPECT_EQ(readFile(dest + QStringLiteral("/filtro.lvf")), QByteArray("segundo"));
    EXPECT_EQ(readFile(dest + QStringLiteral("/vazio.txt")), QByteArray());
}

TEST_F(PackedFiles, HostilePacksWriteNothing)
{
    const QByteArray ok = entry("ok.txt", "conteudo");
    struct Case
    {
        const char* what;
        QByteArray layout;
        bool compress = true;
    };
    const Case cases[] = {
        {"parent traversal", le32(2) + ok + entry("../fora.txt", "x")},
        {"folder in name", le32(2) + ok + entry("sub/x.txt", "x")},
        {"backslash folder", le32(2) + ok + entry("..\\fora.txt", "x")},
        {"backslash in name", le32(2) + ok + entry("a\\b.txt", "x")},
        {"absolute path", le32(2) + ok + entry("/tmp/fora.txt", "x")},
        {"drive path", le32(2) + ok + entry("C:fora.txt", "x")},
        {"dot dot alone", le32(2) + ok + entry("..", "x")},
        {"dot alone", le32(2) + ok + entry(".", "x")},
        {"empty name", le32(2) + ok + entry("", "x")},
        {"nul in name", le32(2) + ok + entry(QByteArray("a\0b", 3), "x")},
        {"size beyond the stream", le32(1) + entry("ok.txt", "conteudo", 1000)},
        {"negative size", le32(1) + entry("ok.txt", "", -5)},
        {"huge name length", le32(1) + le32(0x7FFFFFFF) + "x"},
        {"negative name length", le32(1) + le32(-1)},
        {"count beyond the entries", le32(3) + ok + ok},
        {"negative count", le32(-1)},
        {"data after the last entry", le32(1) + ok + "extra"},
        {"missing end mark", le32(1) + ok.left(ok.size() - 1)},
        {"empty stream", QByteArray()},
        {"not compressed", le32(1) + ok, false},
    };
    for (const Case& c : cases) {
        const QString pack = c.compress ? writePack(QStringLiteral("hostil.zip"), c.layout)
                                        : writeFile(QStringLiteral("hostil.zip"), c.layout);
        const QString dest = emptyDir(QStringLiteral("alvo/dentro"));
        EXPECT_THROW(Descomprimir(pack, dest, kMaxBytesPacoteBackup), PackError) << c.what;
        EXPECT_TRUE(listing(dest).isEmpty()) << c.what;
        EXPECT_EQ(listing(path(QStringLiteral("alvo"))), QStringList({"dentro"})) << c.what;
        QDir(dest).removeRecursively();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/fora.txt")));
}

// A small pack that claims more content than any pack of the program holds is
// refused before anything is written; the same zeros within the limit unpack.
TEST_F(PackedFiles, ExpansionIsCapped)
{
    const QByteArray zeros(1024 * 1024, '\0');
    const QString dest = emptyDir(QStringLiteral("bomba"));
    const QString bomb = writePack(QStringLiteral("bomba.zip"),
                                   le32(2) + entry("a.bin", zeros) + entry("b.bin", zeros, 300 * 1024 * 1024));
    EXPECT_LT(QFileInfo(bomb).size(), 64 * 1024);
    try {
        Descomprimir(bomb, dest, kMaxBytesPacoteBackup);
        ADD_FAILURE() << "a pack expanding past the limit was accepted";
    } catch (const PackError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("se expandiria para mais de 256 MB")))
            << e.what();
    }
    EXPECT_TRUE(listing(dest).isEmpty());

    const QString fine = writePack(QStringLiteral("zeros.zip"), le32(1) + entry("a.bin", zeros));
    EXPECT_EQ(Descomprimir(fine, dest, kMaxBytesPacoteBackup), QStringList({"a.bin"}));
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/a.bin")).size(), zeros.size());
}

// The pack is opened once: a FIFO (never waited on), a folder or a pack above the limit its caller
// gives is refused before anything is written; a pack at the limit unpacks.
TEST_F(PackedFiles, OnlyAnOrdinaryPackWithinItsLimitIsOpened)
{
    const QString a = writeFile(QStringLiteral("a.txt"), QByteArray(3000, 'a'));
    const QString pack = path(QStringLiteral("p.bkp"));
    Comprimir(pack, {a});
    const qint64 limite = QFileInfo(pack).size();
    const QString grande = writeFile(QStringLiteral("grande.bkp"), readFile(pack) + "x");
    const QString fifo = path(QStringLiteral("fila.bkp"));
    ASSERT_TRUE(testsupport::criarFifo(fifo));
    struct Case
    {
        const char* what;
        QString pack;
        QString message;   // empty: unpacked
    };
    const Case cases[] = {
        {"at the limit", pack, {}},
        {"one byte above", grande,
         QStringLiteral("O arquivo \"%1\" tem %2 bytes, mais que o limite de %3 bytes para um arquivo deste tipo. "
                        "Nada foi lido.")
             .arg(grande, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limite + 1),
                  QLocale(QLocale::Portuguese, QLocale::Brazil).toString(limite))},
        {"a FIFO", fifo,
         QStringLiteral("\"%1\" não é um arquivo comum (é um pipe, um dispositivo ou um soquete) e não foi lido.").arg(fifo)},
        {"a folder", emptyDir(QStringLiteral("pasta.bkp")),
         QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(path(QStringLiteral("pasta.bkp")))},
    };
    for (const Case& c : cases) {
        const QString dest = emptyDir(QStringLiteral("d"));
        QString message;
        const bool free = testsupport::semBloquear(c.pack, [&] {
            try {
                Descomprimir(c.pack, dest, limite);
            } catch (const PackError& e) {
                message = e.message();
            }
        });
        EXPECT_TRUE(free) << c.what << ": waited on the pack";
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(listing(dest), c.message.isEmpty() ? QStringList{"a.txt"} : QStringList{}) << c.what;
        QDir(dest).removeRecursively();
    }
}

TEST_F(PackedFiles, DamagedStreamsAreRefused)
{
    const QString a = writeFile(QStringLiteral("a.txt"), QByteArray(5000, 'a') + "fim");
    const QString pack = path(QStringLiteral("p.zip"));
    Comprimir(pack, {a});
    const QByteArray good = readFile(pack);

    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped.at(flipped.size() / 2) ^ 0x55);
    QByteArray badCheck = good;
    badCheck[badCheck.size() - 1] = static_cast<char>(badCheck.at(badCheck.size() - 1) ^ 0x01);
    const Case cases[] = {
        {"cut in the middle", good.left(good.size() / 2)},
        {"cut before the check value", good.left(good.size() - 2)},
        {"corrupt byte", flipped},
        {"wrong check value", badCheck},
        {"bytes after the stream", good + "lixo"},
        {"two bytes only", good.left(2)},
    };
    for (const Case& c : cases) {
        const QString damaged = writeFile(QStringLiteral("damaged.zip"), c.bytes);
        const QString dest = emptyDir(QStringLiteral("d"));
        EXPECT_THROW(Descomprimir(damaged, dest, kMaxBytesPacoteBackup), PackError) << c.what;
        EXPECT_TRUE(listing(dest).isEmpty()) << c.what;
        QDir(dest).removeRecursively();
    }
}

TEST_F(PackedFiles, FailuresAreReportedAndLeaveThePreviousPack)
{
    const QString a = writeFile(QStringLiteral("a.txt"), "A");
    const QString pack = path(QStringLiteral("p.zip"));
    Comprimir(pack, {a});
    const QByteArray before = readFile(pack);

    EXPECT_THROW(Comprimir(pack, {a, path(QStringLiteral("naoexiste.txt"))}), PackError);
    EXPECT_EQ(readFile(pack), before);
    EXPECT_THROW(Comprimir(pack, {tmp.path()}), PackError); // a folder is no file
    EXPECT_EQ(readFile(pack), before);
    const QString oddName = writeFile(QStringLiteral("日本.txt"), "x");
    EXPECT_THROW(Comprimir(pack, {oddName}), PackError); // no Windows-1252 form for the name
    EXPECT_EQ(readFile(pack), before);

    EXPECT_THROW(Descomprimir(pack, path(QStringLiteral("naoexiste")), kMaxBytesPacoteBackup), PackError);
    EXPECT_FALSE(QDir(path(QStringLiteral("naoexiste"))).exists());
    EXPECT_THROW(Descomprimir(path(QStringLiteral("semarquivo.zip")), tmp.path(), kMaxBytesPacoteBackup), PackError);
}

TEST_F(PackedFiles, LinkInTheDestinationIsReplacedNotFollowed)
{
    const QString outside = writeFile(QStringLiteral("fora/alvo.txt"), "intocado");
    const QString dest = emptyDir(QStringLiteral("dest"));
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("/ok.txt")));
    const QString pack = writePack(QStringLiteral("p.zip"), le32(1) + entry("ok.txt", "novo"));

    Descomprimir(pack, dest, kMaxBytesPacoteBackup);
    EXPECT_EQ(readFile(outside), QByteArray("intocado"));
    EXPECT_FALSE(QFileInfo(dest + QStringLiteral("/ok.txt")).isSymLink());
    EXPECT_EQ(readFile(dest + QStringLiteral("/ok.txt")), QByteArray("novo"));
}
