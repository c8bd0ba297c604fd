// Files written aside and put in place whole, private from their creation; what a killed writer
// left beside its target is removed by the next write of that target, and said once.

#include "FileModeWatch.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace private_save_file_test {

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

unsigned modo(const QString& caminho)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

QStringList nomes(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Records the notices instead of the process's warning output.
struct Avisos
{
    QStringList textos;
    sys::NoticeHandler anterior;
    Avisos() { anterior = sys::setLeftoversNoticeHandler([this](const QString& t) { textos << t; }); }
    ~Avisos() { sys::setLeftoversNoticeHandler(anterior); }
};

// A writer killed half way: a child process that opens the file, writes and ends at once,
// without commit and without its destructors.
void escritorMorto(const QString& alvo)
{
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sys::PrivateSaveFile f(alvo);
        if (f.open(QIODevice::WriteOnly) && f.write("meio arquivo") > 0 && f.flush())
            ::_exit(0);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace private_save_file_test
} // namespace

using namespace private_save_file_test;

// Under a wide umask, a new file and one that replaces a wider file are 0600 from their creation:
// nothing in the folder ever changes mode; only the target stays.
TEST(PrivateSaveFile, PrivateFromItsCreationAndPutInPlaceWhole)
{
    QTemporaryDir pasta;
    const QString novo = pasta.filePath("novo.txt");
    const QString velho = pasta.filePath("velho.txt");
    gravar(velho, "antigo");
    ASSERT_TRUE(QFile::setPermissions(velho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                 | QFileDevice::ReadOther));
    FileModeWatch watch(pasta.path());
    ASSERT_TRUE(watch.ok());
    const mode_t umaskAnterior = ::umask(022);
    for (const QString& alvo : {novo, velho}) {
        sys::PrivateSaveFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
        EXPECT_EQ(ler(alvo), alvo == velho ? QByteArray("antigo") : QByteArray("<ausente>"));   // not yet
        ASSERT_EQ(f.write("conteúdo"), qint64(QByteArray("conteúdo").size()));
        ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    }
    ::umask(umaskAnterior);
    const FileModeWatch::Seen seen = watch.read();
    EXPECT_EQ(seen.created.size(), 2);
    EXPECT_TRUE(seen.changed.isEmpty()) << seen.changed.join(u',').toStdString();
    EXPECT_EQ(nomes(pasta.path()), (QStringList{"novo.txt", "velho.txt"}));
    for (const QString& alvo : {novo, velho}) {
        EXPECT_EQ(ler(alvo), QByteArray("conteúdo"));
        EXPECT_EQ(modo(alvo), 0600u);
    }
}

// Destroyed without commit, or cancelled: the earlier file stays as it was and nothing is left.
TEST(PrivateSaveFile, NoCommitLeavesTheEarlierFile)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("a.txt");
    gravar(alvo, "antigo");
    {
        sys::PrivateSaveFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("novo");
    }
    {
        sys::PrivateSaveFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("novo");
        f.cancelWriting();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(ler(alvo), QByteArray("antigo"));
    EXPECT_EQ(nomes(pasta.path()), QStringList{"a.txt"});

    sys::PrivateSaveFile pastaAlvo(pasta.path());
    EXPECT_FALSE(pastaAlvo.open(QIODevice::WriteOnly));
    EXPECT_FALSE(pastaAlvo.errorString().isEmpty());
}

// A folder the user may not write to, holding a file the user may: written in place, made 0600
// before its first byte.
TEST(PrivateSaveFile, DirectWriteFallbackInAFolderThatTakesNoTemporary)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to any folder";
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("a.tbq");
    gravar(alvo, "antigo e mais longo");
    ASSERT_TRUE(QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        sys::PrivateSaveFile semRecurso(alvo);
        EXPECT_FALSE(semRecurso.open(QIODevice::WriteOnly));
    }
    sys::PrivateSaveFile f(alvo);
    f.setDirectWriteFallback(true);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    f.write("novo");
    EXPECT_TRUE(f.commit());
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ler(alvo), QByteArray("novo"));
    EXPECT_EQ(modo(alvo), 0600u);
}

// What a killed writer left (its temporary, a kept previous copy) goes when the target is next
// written, said once with the name and the count; a live writer's temporary, other names, a link
// and another target's leftovers stay.
TEST(PrivateSaveFile, LeftoversOfAKilledWriterAreRemovedAndSaidOnce)
{
    QTemporaryDir pasta;
    const QString alvo = pasta.filePath("PAGBB.REM");
    gravar(alvo, "anterior");
    escritorMorto(alvo);
    gravar(pasta.filePath(".PAGBB.REM.Zz9Yy8"), "de outra gravação morta");
    gravar(pasta.filePath(".PAGBB.REM.anterior.Ab12Cd"), "anterior");
    gravar(pasta.filePath(".PAGBB.REM.notas"), "do operador");
    gravar(pasta.filePath("PAGBB.REM.xYz123"), "do operador");
    gravar(pasta.filePath(".OUTRO.REM.xYz123"), "de outro alvo");
    ASSERT_TRUE(QFile::link(alvo, pasta.filePath(".PAGBB.REM.lnk123")));
    ASSERT_EQ(nomes(pasta.path()).filter(QRegularExpression("^\\.PAGBB\\.REM\\.[A-Za-z0-9]{6}$")).size(), 3);   // with the link

    Avisos avisos;
    sys::PrivateSaveFile vivo(pasta.filePath("OUTRO.REM"));   // at work: its temporary is held
    ASSERT_TRUE(vivo.open(QIODevice::WriteOnly));
    const QStringList vivos = nomes(pasta.path()).filter(QRegularExpression("^\\.OUTRO\\.REM\\.[A-Za-z0-9]{6}$"));
    ASSERT_EQ(vivos.size(), 1);   // the other target's leftover was swept by its own write
    EXPECT_EQ(avisos.textos, QStringList{sys::leftoversNotice(pasta.filePath("OUTRO.REM"), 1)});
    avisos.textos.clear();

    // A second live writer of the same target leaves the first one's temporary alone.
    {
        sys::PrivateSaveFile concorrente(pasta.filePath("OUTRO.REM"));
        ASSERT_TRUE(concorrente.open(QIODevice::WriteOnly));
        EXPECT_TRUE(avisos.textos.isEmpty());
    }

    sys::PrivateSaveFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(avisos.textos.size(), 1);
    EXPECT_EQ(avisos.textos.at(0), sys::leftoversNotice(alvo, 3));
    EXPECT_EQ(avisos.textos.at(0), QStringLiteral("Removidos 3 arquivos temporários que uma gravação interrompida de "
                                                  "\"PAGBB.REM\" deixou na pasta %1.")
                                       .arg(QDir::toNativeSeparators(QDir(pasta.path()).absolutePath())));
    f.write("novo");
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(ler(alvo), QByteArray("novo"));
    QStringList esperados{"PAGBB.REM", ".PAGBB.REM.notas", "PAGBB.REM.xYz123", ".PAGBB.REM.lnk123"};
    esperados << vivos;
    esperados.sort();
    QStringList restantes = nomes(pasta.path());
    restantes.sort();
    EXPECT_EQ(restantes, esperados);

    // Nothing left: nothing said.
    sys::PrivateSaveFile outra(alvo);
    ASSERT_TRUE(outra.open(QIODevice::WriteOnly));
    EXPECT_EQ(avisos.textos.size(), 1);
    EXPECT_EQ(sys::leftoversNotice(alvo, 1).left(32), QStringLiteral("Removido 1 arquivo temporário qu"));
}
