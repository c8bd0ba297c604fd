#include "platform/system/Cp1252.h"
#include "platform/system/Folders.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

TEST(Cp1252, EveryByteRoundTripsAndTheHighRowUsesItsOwnCharacters)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = sys::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));   // euro sign
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(text.at(0xE3), QChar(u'ã'));
    auto back = sys::toCp1252Exact(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);

    EXPECT_FALSE(sys::toCp1252Exact(QStringLiteral("a\u4E2Db")).has_value());
    EXPECT_EQ(sys::toCp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(sys::toCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_TRUE(sys::isCp1252Encodable(QStringLiteral("Violação “ok” – €")));
}

TEST(Installation, RootIsTheParentOfTheProgramFolder)
{
    EXPECT_EQ(sys::rootOfProgramFolder("/opt/zz/bin/"), "/opt/zz/");
    EXPECT_EQ(sys::rootOfProgramFolder("/opt/zz/bin"), "/opt/zz/");
    // Not a three-letter folder: still its parent, never a cut inside a name.
    EXPECT_EQ(sys::rootOfProgramFolder("/work/build/tests/"), "/work/build/");
    EXPECT_EQ(sys::rootOfProgramFolder("/bin/"), "/");
}

TEST(Installation, OverrideAndFoldersBelowTheRoot)
{
    QTemporaryDir dir;
    sys::setInstallationRoot(dir.path());
    EXPECT_EQ(sys::installationRoot(), dir.path() + "/");
    EXPECT_EQ(sys::tempFolder(), dir.path() + "/temp/");
    EXPECT_EQ(sys::configFolder(), dir.path() + "/config/");
    EXPECT_EQ(sys::rootPath("ExptLog.txt"), dir.path() + "/ExptLog.txt");
    sys::setInstallationRoot({});
    EXPECT_NE(sys::installationRoot(), dir.path() + "/");
    EXPECT_TRUE(sys::installationRoot().endsWith('/'));
}

TEST(Installation, VersionComesFromTheBuild)
{
    EXPECT_EQ(sys::appVersionString(), QString::fromLatin1(ZZ_VERSION));
    EXPECT_EQ(sys::appVersionString().split('.').size(), 4);
}

TEST(Installation, NamesFromOutsideStayInsideTheirFolder)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    QDir(dir.path()).mkdir("sub");
    ASSERT_TRUE(QFile::link(other.path(), dir.path() + "/fora"));
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "a.txt"), dir.path() + "/a.txt");
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "sub/../b.txt"), dir.path() + "/b.txt");
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "../x.txt"), QString());
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "sub/../../x.txt"), QString());
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "/etc/passwd"), QString());
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), ""), QString());
    EXPECT_EQ(sys::pathInsideFolder(dir.path(), "fora"), QString());   // a link leading out
}

TEST(IniFile, RoundTripKeepsCommentsOrderAndLineEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("servidor.ini");
    writeBytes(path, "; servidor da rede\r\n[Servidor]\r\nCaminho = \"\\\\srv\\folha\\connection.xml\"\r\n"
                     "Porta=3050\r\n\r\n[Outro]\r\nA=1\r\n");
    sys::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("servidor", "CAMINHO", ""), "\\\\srv\\folha\\connection.xml");
    EXPECT_EQ(ini.sections(), QStringList({"Servidor", "Outro"}));
    EXPECT_EQ(ini.keys("SERVIDOR"), QStringList({"Caminho", "Porta"}));

    ini.setValue("Servidor", "porta", "3051");
    ini.setValue("Servidor", "Host", "srv");
    ini.setValue("Novo", "Chave", "Valor com ç");
    ini.save();
    EXPECT_EQ(readBytes(path), QByteArray("; servidor da rede\r\n[Servidor]\r\nCaminho = "
                                          "\"\\\\srv\\folha\\connection.xml\"\r\nPorta=3051\r\nHost=srv\r\n\r\n"
                                          "[Outro]\r\nA=1\r\n\r\n[Novo]\r\nChave=Valor com \xC3\xA7\r\n"));

    sys::IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("novo", "chave", ""), "Valor com ç");
    EXPECT_TRUE(again.remove("Outro", "a"));
    EXPECT_FALSE(again.value("Outro", "A").has_value());
}

TEST(IniFile, Windows1252FileStaysWindows1252)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeBytes(path, "[S]\nNome=Jo\xE3o\n");
    sys::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("S", "Nome", ""), "João");
    ini.setValue("S", "Cidade", "Maracanaú");
    ini.save();
    EXPECT_EQ(readBytes(path), QByteArray("[S]\nNome=Jo\xE3o\nCidade=Maracana\xFA\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndIsNotCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nao-existe.ini");
    EXPECT_EQ(sys::readIniValue(path, "S", "K"), QString());
    EXPECT_FALSE(QFile::exists(path));
    writeBytes(path, "[S]\nK=v\n");
    EXPECT_EQ(sys::readIniValue(path, "s", "k"), "v");
    EXPECT_EQ(sys::readIniValue(path, "s", "outra"), QString());
}

TEST(Folders, DeleteFilesKeepsSubfolders)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.txt"), "a");
    writeBytes(dir.filePath(".oculto"), "b");
    QDir(dir.path()).mkdir("sub");
    writeBytes(dir.filePath("sub/c.txt"), "c");
    const auto r = sys::deleteFilesIn(dir.path());
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/c.txt")));
}

TEST(Folders, CopyCreatesTheDestinationAndNeverOverwrites)
{
    QTemporaryDir src;
    QTemporaryDir dst;
    writeBytes(src.filePath("novo.txt"), "novo");
    writeBytes(src.filePath("existe.txt"), "da origem");
    QFile::setPermissions(src.filePath("novo.txt"), QFile::ReadOwner);
    const QString target = dst.filePath("a/b/c");
    QDir().mkpath(target);
    writeBytes(target + "/existe.txt", "do destino");
    QFile::setPermissions(target + "/existe.txt", QFile::ReadOwner);

    const auto r = sys::copyFiles(src.path(), target);
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(readBytes(target + "/novo.txt"), "novo");
    EXPECT_EQ(readBytes(target + "/existe.txt"), "do destino");
    EXPECT_TRUE(QFile::permissions(target + "/novo.txt") & QFile::WriteOwner);
    EXPECT_TRUE(QFile::permissions(target + "/existe.txt") & QFile::WriteOwner);

    const auto r2 = sys::copyFiles(src.path(), dst.filePath("x/y"));
    EXPECT_EQ(r2.done, 2);
}

// A private folder: made 0700 with its missing levels, an existing wider one
// narrowed, and a file in its place refused.
TEST(Folders, PrivateFolderIsTheOwnersOnlyFromTheStart)
{
    QTemporaryDir dir;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString fresh = dir.filePath("raiz/temp");
    ASSERT_TRUE(sys::createPrivateFolder(fresh));
    EXPECT_EQ(QFile::permissions(fresh) & (others | owner), owner);

    const QString wide = dir.filePath("larga");
    ASSERT_TRUE(QDir().mkpath(wide));
    ASSERT_TRUE(QFile::setPermissions(wide, owner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    ASSERT_TRUE(sys::createPrivateFolder(wide + "/"));
    EXPECT_EQ(QFile::permissions(wide) & (others | owner), owner);

    QFile file(dir.filePath("arquivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(sys::createPrivateFolder(file.fileName()));
    EXPECT_FALSE(sys::createPrivateFolder(""));
}

TEST(Folders, CountLines)
{
    QTemporaryDir dir;
    const struct
    {
        QByteArray bytes;
        std::int64_t lines;
    } cases[] = {
        {"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2}, {"a\nb\n", 2}, {"\r\n\r\n", 2}, {"a\rb\r", 2},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::number(i++));
        writeBytes(path, c.bytes);
        EXPECT_EQ(sys::countLines(path), c.lines) << c.bytes.toStdString();
    }
    EXPECT_THROW(sys::countLines(dir.filePath("nao-existe")), std::runtime_error);
}
