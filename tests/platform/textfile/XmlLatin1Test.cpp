// The ISO-8859-1 XML files: bytes as a Latin-1 reader expects them, nothing left behind
// when a file is not completed.

#include "platform/textfile/XmlLatin1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    e.set(QStringLiteral("nome"), QStringLiteral("JOSÉ & \"FILHO\" <€>"));
    e.set(QStringLiteral("b"), QStringLiteral("1"));
    e.set(QStringLiteral("nome"), QStringLiteral("JOSÉ € <&>"));  // replaced in place
    e.add(QStringLiteral("filho")).set(QStringLiteral("x"), QString());
    w.write(e);
    w.write(textfile::XmlElement(QStringLiteral("vazio")));
    EXPECT_FALSE(QFile::exists(caminho));
    w.commit();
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
        textfile::XmlLatin1Writer w(caminho, QStringLiteral("r"));
        w.write(textfile::XmlElement(QStringLiteral("x")));
    }
    EXPECT_FALSE(QFile::exists(caminho));
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    try {
        textfile::XmlLatin1Writer w(QDir(pasta.path()).filePath(QStringLiteral("nao/existe/c.xml")), QStringLiteral("r"));
        FAIL() << "a missing folder was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("c.xml")));
    }
}

TEST(XmlLatin1, ForaDoPlanoBasico)
{
    EXPECT_EQ(textfile::latin1WithReferences(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a&#128512;b"));
}

} // namespace
