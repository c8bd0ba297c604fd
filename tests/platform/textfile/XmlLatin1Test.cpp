// The ISO-8859-1 XML files: bytes as a Latin-1 reader expects them, nothing left behind
// when a file is not completed.

#include "platform/textfile/Writer.h"
#include "platform/textfile/XmlLatin1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file shows up in the byte
// comparisons as a mismatch with the expected text.
QByteArray lerXml(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(XmlLatin1, BytesDoArquivo)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("a.xml"));
    textfile::XmlLatin1Writer w(caminho, QStringLiteral("ns2:r"), {{QStringLiteral("xmlns:ns2"), QStringLiteral("http://x/r")}});
    textfile::XmlElement e(QStringLiteral("pessoa"));
    // This first value holds quotes and an ampersand that must not reach the file: the later set
    // of the same name overwrites it, while nome keeps its place ahead of b.
    e.set(QStringLiteral("nome"), QStringLiteral("JOSÉ & \"FILHO\" <€>"));
    e.set(QStringLiteral("b"), QStringLiteral("1"));
    e.set(QStringLiteral("nome"), QStringLiteral("JOSÉ € <&>"));  // replaced in place
    // add hands back the new child, so the attribute lands on filho and not on pessoa. An empty
    // value must still be written, as x="".
    e.add(QStringLiteral("filho")).set(QStringLiteral("x"), QString());
    w.write(e);
    w.write(textfile::XmlElement(QStringLiteral("vazio")));
    // Elements are already written here, but the target path may only appear with commit.
    EXPECT_FALSE(QFile::exists(caminho));
    w.commit();
    // É has a Latin-1 code and stays one byte, C9. The euro sign (U+20AC) has none and becomes its
    // decimal reference, 8364.
    const QByteArray esperado = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                                           "<ns2:r xmlns:ns2=\"http://x/r\">\r\n"
                                           "  <pessoa nome=\"JOS\xC9 &#8364; &lt;&amp;&gt;\" b=\"1\">\r\n"
                                           "    <filho x=\"\"/>\r\n"
                                           "  </pessoa>\r\n"
                                           "  <vazio/>\r\n"
                                           "</ns2:r>\r\n");
    EXPECT_EQ(lerXml(caminho), esperado);
}

TEST(XmlLatin1, SemCommitNadaFica)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("b.xml"));
    {
        // The inner block destroys the writer without a commit, before the folder is inspected.
        textfile::XmlLatin1Writer w(caminho, QStringLiteral("r"));
        w.write(textfile::XmlElement(QStringLiteral("x")));
    }
    EXPECT_FALSE(QFile::exists(caminho));
    // Looks at the whole folder, so a working file left under another name fails the test too.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    try {
        // The folders nao/existe are never created, so the constructor itself must throw, with the
        // file's name in the message.
        textfile::XmlLatin1Writer w(QDir(pasta.path()).filePath(QStringLiteral("nao/existe/c.xml")), QStringLiteral("r"));
        FAIL() << "a missing folder was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("c.xml")));
    }
}

TEST(XmlLatin1, ForaDoPlanoBasico)
{
    // The four UTF-8 bytes are U+1F600, two UTF-16 units in a QString, and must come out as one
    // reference: 0x1F600 is 128512. The literal is split because a "b" straight after \x80 would
    // be read as another hex digit.
    EXPECT_EQ(textfile::latin1WithReferences(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a&#128512;b"));
}

TEST(XmlLatin1, LinhasNoArquivoDaRodada)
{
    // Start tags opened and closed around elements written whole, with their texts, into a
    // file of an Output run: the same bytes a Latin-1 reader expects, the file only on commit.
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("d.xml"));
    {
        textfile::Output saida;
        // x writes into a file that saida opened, so saida is declared first and outlives it.
        textfile::XmlLatin1Lines x(saida.open(caminho));
        x.open(QStringLiteral("remessa"));
        textfile::XmlElement chave(QStringLiteral("chave"));
        // U+0085 and the line break fit in one byte, yet are expected as references, &#133; and
        // &#10;.
        chave.setText(QStringLiteral("JOÃO & € \u0085 a\nb"));
        x.write(chave);
        textfile::XmlElement folha(QStringLiteral("folha"));
        folha.set(QStringLiteral("tipo"), QStringLiteral("1"));
        x.open(folha);
        textfile::XmlElement item(QStringLiteral("item"));
        item.add(QStringLiteral("vazio")).setText(QString());
        item.add(QStringLiteral("valor")).setText(QStringLiteral("1500.00"));
        x.write(item);
        // Only remessa and folha are open: item was written whole and adds no level. finish then
        // closes both, innermost first.
        EXPECT_EQ(x.depth(), 2);
        x.finish();
        EXPECT_EQ(x.depth(), 0);
        EXPECT_FALSE(QFile::exists(caminho));
        saida.commit();
    }
    EXPECT_EQ(lerXml(caminho), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"
                                          "<remessa>\r\n"
                                          "  <chave>JO\xC3O &amp; &#8364; &#133; a&#10;b</chave>\r\n"
                                          "  <folha tipo=\"1\">\r\n"
                                          "    <item>\r\n"
                                          "      <vazio/>\r\n"
                                          "      <valor>1500.00</valor>\r\n"
                                          "    </item>\r\n"
                                          "  </folha>\r\n"
                                          "</remessa>\r\n"));
    // The result here is still a QString: é stays a character, while U+0080 and the euro sign
    // become references.
    EXPECT_EQ(textfile::latin1Safe(QStringLiteral("é\u0080€")), QStringLiteral("é&#128;&#8364;"));
}

} // namespace
