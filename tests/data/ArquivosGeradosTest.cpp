// A run's history and its files: committed together before the files take their names, so a
// process killed between the two leaves a row whose file is not in place (never a file without
// its row), and the next run of the same name says what it found. The child process kills
// itself at the point (tests/helpers/arquivos_gerados_child.cpp).

#include "TestDatabase.h"
#include "data/ArquivosGerados.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "platform/db/Db.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
namespace arquivos_gerados_test {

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

struct Caso
{
    const char* ponto;
    bool anterior;         // an earlier PAGBB.REM (of an older version: no row) is in the folder
    int linhas;            // history rows and file rows committed
    QByteArray arquivo;    // what PAGBB.REM holds after the kill
    const char* achado;    // what the next run says of the name (empty: nothing)
    int sobras;            // hidden files the kill left beside it (the kept copy, the named temporary)
};

class ArquivosGeradosMorto : public ::testing::TestWithParam<Caso>
{
};

TEST_P(ArquivosGeradosMorto, AKillLeavesAConsistentPairThatTheNextRunTells)
{
    const Caso& c = GetParam();
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    const QString alvo = QDir(pasta.path()).filePath(QStringLiteral("PAGBB.REM"));
    if (c.anterior)
        gravar(alvo, "anterior\r\n");

    QProcess filho;
    filho.start(QStringLiteral(ZZ_ARQUIVOS_GERADOS_CHILD), {files.mainPath(), pasta.path(), QString::fromLatin1(c.ponto)});
    ASSERT_TRUE(filho.waitForFinished(60000));
    if (QByteArray(c.ponto) == "nenhum")
        ASSERT_EQ(filho.exitCode(), 0) << filho.readAllStandardError().toStdString();
    else
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAllStandardError().toStdString();

    db::ConnectParams p;
    p.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att, TDm::mainTransactionOptions());
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM HISTORICO_REGISTROS WHERE METADADOS = 'REMESSA'")).toInt(),
              c.linhas);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM ARQUIVOS_GERADOS")).toInt(), c.linhas);
    // Under its final name: the earlier file whole, or the new one whole; never a part.
    EXPECT_EQ(ler(alvo), c.arquivo);

    const QStringList achados = data::conferirArquivosGerados(tx, {alvo});
    if (*c.achado == 0) {
        EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
    } else {
        ASSERT_EQ(achados.size(), 1);
        EXPECT_TRUE(achados.at(0).contains(QString::fromUtf8(c.achado))) << achados.at(0).toStdString();
    }

    // A killed run leaves the copy it kept of an earlier file and, once it has named its temporary
    // to rename it, that temporary; the next run of the name removes them and says so once.
    const auto sobras = [&] {
        return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.PAGBB\\.REM\\."));
    };
    const int deixados = c.sobras;
    EXPECT_EQ(sobras().size(), deixados) << sobras().join(u',').toStdString();
    QStringList ditos;
    const sys::NoticeHandler anteriorAviso = sys::setLeftoversNoticeHandler([&](const QString& t) { ditos << t; });

    // The next run of the name says it, and leaves the name and its row in agreement.
    textfile::Output saida;
    textfile::Writer& w = saida.open(alvo, {.lineLength = 10});
    sys::setLeftoversNoticeHandler(anteriorAviso);
    EXPECT_EQ(ditos, deixados ? QStringList{sys::leftoversNotice(alvo, deixados)} : QStringList());
    w.write(QStringLiteral("0REMESSA 2"));
    QStringList avisos;
    const mode_t anterior = ::umask(022);
    data::gravarComHistorico(saida, tx, &avisos);
    ::umask(anterior);
    EXPECT_EQ(avisos, achados);
    EXPECT_EQ(ler(alvo), QByteArray("0REMESSA 2\r\n"));
    EXPECT_TRUE(data::conferirArquivosGerados(tx, {alvo}).isEmpty());
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(alvo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(sobras().isEmpty()) << sobras().join(u',').toStdString();
    tx.commit();
}

INSTANTIATE_TEST_SUITE_P(
    , ArquivosGeradosMorto,
    ::testing::Values(
        // Killed before the commit: nothing recorded, the earlier file untouched.
        Caso{"antes", true, 0, "anterior\r\n", "já existia e não consta do histórico", 1},
        // Killed after the commit, before the rename: the row names a file not yet in place.
        Caso{"entre", true, 1, "anterior\r\n", "não é o que a geração de", 2},
        Caso{"entre", false, 1, "<ausente>", "não está na pasta", 1},
        // The run ends: file and row agree.
        Caso{"nenhum", true, 1, "0REMESSA 1\r\n9TRAILER 1\r\n", "", 0}));

} // namespace arquivos_gerados_test
} // namespace
