#include "platform/system/IniFile.h"
#include "platform/system/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace owner_only_test {

namespace {

// The mode bits of a path (not following a link).
unsigned modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0xFFFF;
    return st.st_mode & 07777;
}

void makeFile(const QString& path, unsigned mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The caller's mask for one test, as a desktop session starts programs; the
// suite's own mask comes back after it.
class CallerMask
{
public:
    explicit CallerMask(mode_t mask) : m_previous(::umask(mask)) {}
    ~CallerMask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

TEST(OwnerOnlyStart, AnOlderRootIsNarrowedAtStart)
{
    const CallerMask mask(022);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    QDir(root).mkdir("config");
    QDir(root).mkdir("dados");
    ::chmod(QFile::encodeName(root + "config").constData(), 0755);
    ::chmod(QFile::encodeName(root + "dados").constData(), 0755);
    makeFile(root + "config/seguranca.ini", 0644);
    makeFile(root + "config/filtros.ini", 0664);
    makeFile(root + "dados/folha.fdb", 0660);
    makeFile(root + "dados/auditoria.fdb", 0644);
    makeFile(root + "dados/somente-leitura.fdb", 0444);
    // A link beside the databases is left alone, and so is what it points at.
    makeFile(root + "fora.txt", 0644);
    ASSERT_EQ(::symlink(QFile::encodeName(root + "fora.txt").constData(),
                        QFile::encodeName(root + "dados/elo").constData()), 0);

    EXPECT_TRUE(sys::startOwnerOnly(root).isEmpty());

    struct Expected
    {
        const char* path;
        unsigned mode;
    };
    const Expected table[] = {
        {"config", 0700},
        {"config/seguranca.ini", 0600},
        {"config/filtros.ini", 0600},
        {"dados", 0700},
        {"dados/folha.fdb", 0600},
        {"dados/auditoria.fdb", 0600},
        {"dados/somente-leitura.fdb", 0400},   // narrowed, never widened
        {"temp", 0700},                        // created
        {"fora.txt", 0644},
    };
    for (const Expected& e : table)
        EXPECT_EQ(modeOf(root + e.path), e.mode) << e.path << " " << std::oct << modeOf(root + e.path);
    EXPECT_TRUE(QFileInfo(root + "dados/elo").isSymLink());
}

TEST(OwnerOnlyStart, WhatTheProgramCreatesAfterItsStartIsTheOwnersAlone)
{
    const CallerMask mask(022);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    ASSERT_TRUE(sys::startOwnerOnly(root).isEmpty());   // a new root: only temp/ is made

    // The settings files of the filters, the print options and the reports.
    sys::IniFile ini(root + "impressao.ini");
    ini.setValue("impressao", "impressora", "PDF");
    ini.save();
    // A copy written through a save file (as the connection list's server copy is).
    QSaveFile copia(root + "connection.xml");
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write("<lista/>");
    ASSERT_TRUE(copia.commit());
    // A folder made for an export.
    ASSERT_TRUE(QDir().mkpath(root + "doc/exportacao"));

    EXPECT_EQ(modeOf(root + "impressao.ini"), 0600u);
    EXPECT_EQ(modeOf(root + "connection.xml"), 0600u);
    EXPECT_EQ(modeOf(root + "doc"), 0700u);
    EXPECT_EQ(modeOf(root + "doc/exportacao"), 0700u);
    EXPECT_EQ(modeOf(root + "temp"), 0700u);
}

} // namespace owner_only_test
