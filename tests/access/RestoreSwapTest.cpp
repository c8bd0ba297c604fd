// The restore's swap of database files survives a kill -9 at every rename:
// the next login finishes it, both databases are the restored ones, and no
// database is ever missing or created empty.
#include "AccessTestSupport.h"
#include "LowHashCost.h"
#include "access/Login.h"
#include "access/RestoreSwap.h"
#include "data/TDm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace acesso;
using accesstest::RecordingSink;

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

QString marker(const QString& path)
{
    return accesstest::scalarOf(path, "select NOME from MARCA_TESTE").toString();
}

} // namespace

TEST(RestoreSwap, AKillAtEveryRenameIsFinishedByTheNextLogin)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    // Renames 0-3 (main away, restored main in, audit away, restored audit in)
    // and 4 (everything renamed, the journal not yet removed).
    for (int killAt = 0; killAt <= 4; ++killAt) {
        SCOPED_TRACE(killAt);
        accesstest::Installation inst;
        const QString main = inst.db.mainPath();
        const QString audit = inst.db.auditPath();
        for (const QString& path : {main, audit}) {
            accesstest::run(path, "create table MARCA_TESTE (NOME varchar(20))");
            accesstest::run(path, "insert into MARCA_TESTE (NOME) values ('antigo')");
        }
        // The restored files beside the live ones, as the restore leaves them.
        std::vector<SwapEntry> entries;
        for (const QString& path : {main, audit}) {
            const QString staged = path + ".restaurando";
            ASSERT_TRUE(QFile::copy(path, staged));
            accesstest::run(staged, "update MARCA_TESTE set NOME = 'restaurado'");
            entries.push_back({path, staged, path + ".anterior"});
        }
        const QString journal = RestoreSwap::journalFor(main);

        QStringList args{journal, QString::number(killAt)};
        for (const SwapEntry& e : entries)
            args << e.live << e.staged << e.kept;
        QProcess child;
        child.start(QStringLiteral(ZZ_RESTORE_SWAP_CHILD), args);
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(journal));

        // The next start: the login finishes the swap before it opens anything.
        inst.setRootPassword();
        RecordingSink sink;
        TDm dm(&sink);
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        Login login(dm, ctx);
        const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);
        ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn) << sink.texts().join("|").toStdString();
        dm.disconnectAll();

        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(marker(main), "restaurado");
        EXPECT_EQ(marker(audit), "restaurado");
        for (const SwapEntry& e : entries) {
            EXPECT_FALSE(QFileInfo::exists(e.staged));
            EXPECT_FALSE(QFileInfo::exists(e.kept));
        }
        EXPECT_EQ(QDir(inst.db.dir()).entryList({"*.fdb"}, QDir::Files).size(), 2);
    }
}

TEST(RestoreSwap, AnUnfinishableJournalStopsTheLoginAndTouchesNothing)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    accesstest::Installation inst;
    const QString main = inst.db.mainPath();
    const QString journal = RestoreSwap::journalFor(main);
    // Neither the live audit file nor its restored copy: nothing can be finished.
    const QString audit = inst.db.auditPath();
    ASSERT_TRUE(QFile::rename(audit, audit + ".anterior"));
    {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((main + "|" + main + ".restaurando|" + main + ".anterior\n" + audit + "|" + audit + ".restaurando|"
                 + audit + ".anterior\n")
                    .toUtf8());
    }
    const QByteArray before = digest(main);
    RecordingSink sink;
    TDm dm(&sink);
    LoginContext ctx;
    ctx.programFolder = inst.programFolder();
    ctx.installationRoot = inst.root();
    ctx.messages = &sink;
    Login login(dm, ctx);
    inst.setRootPassword();
    EXPECT_EQ(login.BtOkClick("root", accesstest::kRootPassword).outcome, LoginOutcome::TryAgain);
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts().front().startsWith("Uma restauração de backup foi interrompida")) << sink.texts().front().toStdString();
    EXPECT_FALSE(dm.isMainConnected());
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(digest(main), before);
    EXPECT_TRUE(QFileInfo::exists(audit + ".anterior"));
    EXPECT_FALSE(QFileInfo::exists(audit));
}

// A restore killed while the service wrote its files (before any journal)
// leaves "*.restaurando" beside the databases: the next login clears them,
// unless a restore holds the folder's lock at that moment.
TEST(RestoreSwap, TheNextLoginClearsWhatAKilledRestoreLeftBesideTheDatabases)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    accesstest::Installation inst;
    inst.setRootPassword();
    const QString main = inst.db.mainPath();
    const QStringList staged{main + kStagedSuffix, inst.db.auditPath() + kStagedSuffix};
    for (const QString& f : staged)
        ASSERT_TRUE(QFile::copy(main, f));
    auto login = [&] {
        RecordingSink sink;
        TDm dm(&sink);
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        Login l(dm, ctx);
        const LoginOutcome o = l.BtOkClick("root", accesstest::kRootPassword).outcome;
        dm.disconnectAll();
        return o;
    };
    {
        const RestoreSwap::Lock working(main);   // a restore of another run at work here
        ASSERT_TRUE(working.held());
        ASSERT_EQ(login(), LoginOutcome::LoggedIn);
        for (const QString& f : staged)
            EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    }
    ASSERT_EQ(login(), LoginOutcome::LoggedIn);
    for (const QString& f : staged)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(main));
    EXPECT_TRUE(QFileInfo::exists(inst.db.auditPath()));
}
