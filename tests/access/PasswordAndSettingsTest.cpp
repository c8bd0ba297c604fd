#include "access/AccessSettings.h"
#include "access/PasswordHash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace acesso;

TEST(PasswordHash, Argon2idHashVerifiesOnlyTheExactPassword)
{
    const QString stored = PasswordHash::hash("Segredo1");
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains("Segredo1"));
    EXPECT_NE(PasswordHash::hash("Segredo1"), stored);   // a fresh salt each time
    EXPECT_TRUE(PasswordHash::verify(stored, "Segredo1"));
    for (const char* wrong : {"segredo1", "SEGREDO1", "Segredo", "Segredo1 ", ""})
        EXPECT_FALSE(PasswordHash::verify(stored, wrong)) << wrong;
    // A value that is no hash (an enciphered password of an older database) never matches.
    EXPECT_FALSE(PasswordHash::verify("Segredo1", "Segredo1"));
    EXPECT_TRUE(PasswordHash::verify(PasswordHash::hash("çãõ€"), "çãõ€"));
}

namespace {

struct SettingsFile : ::testing::Test
{
    QTemporaryDir root;
    QString path() const { return AccessSettings::filePath(root.path()); }
    void write(const QByteArray& text)
    {
        QDir(root.path()).mkpath("config");
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST_F(SettingsFile, DefaultsWithoutAFile)
{
    // The reserved operator's password comes only from the file.
    const AccessSettings s = AccessSettings::load(root.path());
    EXPECT_FALSE(s.hasRootPassword());
    EXPECT_FALSE(s.isRootPassword("629460836"));
    EXPECT_FALSE(s.isRootPassword(""));
    const db::ConnectParams p = s.connectParams("srv:/dados/folha.fdb");
    EXPECT_EQ(p.database, "srv:/dados/folha.fdb");
    EXPECT_EQ(p.user, "SYSDBA");
    EXPECT_EQ(p.password, "quiltbarn");
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SettingsFile, ValuesInConfigReplaceTheDefaultsAndTheFileIsNarrowedToItsOwner)
{
    write("[seguranca]\nsenha_root=NovaSenha\n[banco]\nusuario=FOLHA\nsenha=outra\n");
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const AccessSettings s = AccessSettings::load(root.path());
    EXPECT_TRUE(s.isRootPassword("NovaSenha"));
    EXPECT_FALSE(s.isRootPassword("novasenha"));
    EXPECT_FALSE(s.isRootPassword("629460836"));
    EXPECT_EQ(s.connectParams("/f.fdb").user, "FOLHA");
    EXPECT_EQ(s.connectParams("/f.fdb").password, "outra");
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SettingsFile, SaveStoresTheRootPasswordOnlyAsAHashInAnOwnerOnlyFile)
{
    AccessSettings s;
    s.setRootPassword("Troca#2024");
    s.setDatabasePassword("dbsecreta");
    s.save(root.path());

    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("Troca#2024"));
    EXPECT_TRUE(text.contains("$argon2id$"));
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);

    const AccessSettings back = AccessSettings::load(root.path());
    EXPECT_TRUE(back.isRootPassword("Troca#2024"));
    EXPECT_FALSE(back.isRootPassword("629460836"));
    EXPECT_EQ(back.databasePassword(), "dbsecreta");
}

TEST_F(SettingsFile, TheInstallationsFileHoldsTheFirstPasswordOnlyAsAHashAndTheProgramHasNone)
{
    // The file the installation copies into config/.
    const QString shipped = QStringLiteral(ZZ_SOURCE_DIR "/config/seguranca.ini");
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("senha_root=$argon2id$"));
    EXPECT_FALSE(text.contains("629460836"));
    write(text);
    EXPECT_TRUE(AccessSettings::load(root.path()).isRootPassword("629460836"));

    // Nothing of the program's sources holds it.
    QDirIterator it(QStringLiteral(ZZ_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile source(it.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_FALSE(source.readAll().contains("629460836")) << source.fileName().toStdString();
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST_F(SettingsFile, TheRootPasswordIsChangedWithTheCurrentOneOrByTheAdministrator)
{
    AccessSettings first;
    first.setRootPassword("Primeira1");
    first.setDatabasePassword("dbsecreta");
    first.save(root.path());

    using R = std::optional<QString>;
    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), "errada", "Nova#1", "Nova#1"), R(kMsgSenhaRootAtualIncorreta));
    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), "Primeira1", "Nova#1", "Nova#2"), R(kMsgSenhaRootConfirmacao));
    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), "Primeira1", " ", " "), R(kMsgSenhaRootVazia));
    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), "Primeira1", " Nova", " Nova"), R(kMsgSenhaRootEspacos));
    EXPECT_TRUE(AccessSettings::load(root.path()).isRootPassword("Primeira1"));   // refusals change nothing

    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), "Primeira1", "Nova#1", "Nova#1"), R());
    AccessSettings back = AccessSettings::load(root.path());
    EXPECT_TRUE(back.isRootPassword("Nova#1"));
    EXPECT_FALSE(back.isRootPassword("Primeira1"));
    EXPECT_EQ(back.databasePassword(), "dbsecreta");   // the other settings stay

    // The administrator's way: no current password asked.
    EXPECT_EQ(AccessSettings::changeRootPassword(root.path(), QString(), "Terceira", "Terceira", false), R());
    EXPECT_TRUE(AccessSettings::load(root.path()).isRootPassword("Terceira"));
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
}
