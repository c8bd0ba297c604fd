// The restore's swap of database files survives a kill -9 at every rename:
// the next login finishes it, both databases are the restored ones, and no
// database is ever missing or created empty.
#include "AccessTestSupport.h"
#include "LowHashCost.h"
#include "access/AccessSettings.h"
#include "access/Login.h"
#include "access/RestoreSwap.h"
#include "data/ExceptionLog.h"
#include "data/TDm.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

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

namespace {

// Every file of a folder, by name, with its digest (a link by its target).
QMap<QString, QByteArray> folderState(const QString& folder, const QStringList& skip = {})
{
    QMap<QString, QByteArray> state;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (skip.contains(f.fileName()))
            state.insert(f.fileName(), {});
        else
            state.insert(f.fileName(), f.isSymLink() ? f.symLinkTarget().toUtf8() : digest(f.filePath()));
    }
    return state;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

struct LoginAttempt
{
    LoginOutcome outcome;
    QStringList texts;
    bool connected;
};

LoginAttempt rootLogin(const accesstest::Installation& inst)
{
    RecordingSink sink;
    TDm dm(&sink);
    LoginContext ctx;
    ctx.programFolder = inst.programFolder();
    ctx.installationRoot = inst.root();
    ctx.messages = &sink;
    Login login(dm, ctx);
    const LoginOutcome outcome = login.BtOkClick("root", accesstest::kRootPassword).outcome;
    const bool connected = dm.isMainConnected();
    dm.disconnectAll();
    return {outcome, sink.texts(), connected};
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
    // Support is told where the previous audit database is kept.
    const QString kept = QFileInfo(audit + ".anterior").canonicalFilePath();
    EXPECT_TRUE(sink.texts().front().endsWith("o banco de dados anterior está em " + kept + "; procure o suporte."))
        << sink.texts().front().toStdString();
    EXPECT_FALSE(dm.isMainConnected());
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(digest(main), before);
    EXPECT_TRUE(QFileInfo::exists(audit + ".anterior"));
    EXPECT_FALSE(QFileInfo::exists(audit));
}

// A restore killed while the service wrote its files (before any journal)
// leaves the databases' restored names beside them, one killed after it
// removed the journal their kept names, and one killed at any moment the
// pack's backups in the installation's temp/: the next login clears them and
// says so in the exception log, unless a restore holds the folder's lock (or
// a backup or restore the work folder's) at that moment. Any other name stays,
// and so does a leftover name that is a link, said with where it is.
TEST(RestoreSwap, TheNextLoginClearsWhatAKilledRestoreLeftBesideTheDatabases)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    accesstest::Installation inst;
    inst.setRootPassword();
    const QString main = inst.db.mainPath();
    const QString audit = inst.db.auditPath();
    const QString temp = inst.root() + "temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QStringList leftovers{main + kStagedSuffix, audit + kStagedSuffix, main + kKeptSuffix, audit + kKeptSuffix,
                                temp + "/dodudi.fbk", temp + "/auditoria.fbk"};
    for (const QString& f : leftovers)
        ASSERT_TRUE(QFile::copy(main, f));
    // Names no restore of this connection writes are no leftovers of one.
    const QStringList unrelated{inst.db.dir() + "/notas.txt" + kStagedSuffix, inst.db.dir() + "/notas.txt" + kKeptSuffix,
                                temp + "/outro.fbk"};
    for (const QString& f : unrelated)
        ASSERT_TRUE(QFile::copy(main, f));
    // A leftover's name that is a link to a file elsewhere: neither it nor the file goes.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("alheio.fdb");
    writeFile(target, "de fora");
    const QString linked = inst.db.dir() + "/SIM.FDB" + kKeptSuffix;
    ASSERT_TRUE(QFile::link(target, linked));

    QTemporaryDir logRoot;
    auto login = [&] {
        data::ExceptionLog& log = data::ExceptionLog::global();
        log.setDebugOutput(false);
        EXPECT_TRUE(log.startInRoot(logRoot.path()));
        RecordingSink sink;
        TDm dm(&sink);
        LoginContext ctx;
        ctx.programFolder = inst.programFolder();
        ctx.installationRoot = inst.root();
        ctx.messages = &sink;
        Login l(dm, ctx);
        const LoginOutcome o = l.BtOkClick("root", accesstest::kRootPassword).outcome;
        dm.disconnectAll();
        log.stop();
        QFile f(QDir(logRoot.path()).filePath("ExptLog.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return std::make_pair(o, QString::fromUtf8(f.readAll()));
    };
    {
        // A restore of another run at work on the databases, a backup in the work folder.
        const RestoreSwap::Lock working(main);
        ASSERT_TRUE(working.held());
        const WorkFolderLock packing(temp);
        ASSERT_TRUE(packing.held());
        const auto [outcome, logText] = login();
        ASSERT_EQ(outcome, LoginOutcome::LoggedIn);
        for (const QString& f : leftovers)
            EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_FALSE(logText.contains("restauração de backup interrompida")) << logText.toStdString();
    }
    const auto [outcome, logText] = login();
    ASSERT_EQ(outcome, LoginOutcome::LoggedIn);
    for (const QString& f : leftovers) {
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_TRUE(logText.contains(QFileInfo(f).fileName())) << logText.toStdString();
    }
    EXPECT_TRUE(logText.contains("Arquivos deixados por uma restauração de backup interrompida foram removidos: "))
        << logText.toStdString();
    EXPECT_TRUE(logText.contains(QFileInfo(inst.db.dir()).canonicalFilePath() + "/" + QFileInfo(main).fileName()
                                 + kKeptSuffix))
        << logText.toStdString();
    EXPECT_TRUE(logText.contains("não foram removidos e continuam onde estão: "
                                 + QFileInfo(inst.db.dir()).canonicalFilePath() + "/SIM.FDB" + kKeptSuffix
                                 + " (é um link)"))
        << logText.toStdString();
    for (const QString& f : unrelated)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(digest(target), QCryptographicHash::hash("de fora", QCryptographicHash::Sha256));
    EXPECT_TRUE(QFileInfo::exists(main));
    EXPECT_TRUE(QFileInfo::exists(audit));
}

// An installation kept under a linked folder names its databases through the
// link: its own journal still reaches them and the swap is finished.
TEST(RestoreSwap, AnInstallationUnderALinkedFolderFinishesItsOwnJournal)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    accesstest::Installation inst;
    inst.setRootPassword();
    QTemporaryDir links;
    const QString linkedDir = links.filePath("dados");
    ASSERT_TRUE(QFile::link(inst.db.dir(), linkedDir));
    const QString main = linkedDir + "/" + QFileInfo(inst.db.mainPath()).fileName();
    const QString audit = linkedDir + "/" + QFileInfo(inst.db.auditPath()).fileName();
    accesstest::writeConnectionList(inst.listFile(), {{"Local", main, "S"}});
    QByteArray journalText;
    for (const QString& path : {main, audit}) {
        accesstest::run(path, "create table MARCA_TESTE (NOME varchar(20))");
        accesstest::run(path, "insert into MARCA_TESTE (NOME) values ('antigo')");
        ASSERT_TRUE(QFile::copy(path, path + kStagedSuffix));
        accesstest::run(path + kStagedSuffix, "update MARCA_TESTE set NOME = 'restaurado'");
        journalText += (path + "|" + path + kStagedSuffix + "|" + path + kKeptSuffix + "\n").toUtf8();
    }
    // Killed once the journal was written, before the first rename.
    writeFile(linkedDir + "/" + kRestoreJournalName, journalText);

    const LoginAttempt r = rootLogin(inst);

    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn) << r.texts.join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(linkedDir + "/" + kRestoreJournalName));
    EXPECT_EQ(marker(main), "restaurado");
    EXPECT_EQ(marker(audit), "restaurado");
    for (const QString& path : {main, audit}) {
        EXPECT_FALSE(QFileInfo::exists(path + kStagedSuffix));
        EXPECT_FALSE(QFileInfo::exists(path + kKeptSuffix));
    }
}


// The connection names a folder of someone else's: another system's database,
// a journal that would put a file of theirs in place of the installation's
// settings, and files named as a restore names them. The login refuses, and
// nothing there or elsewhere is created, removed or renamed.
TEST(RestoreSwap, BesideAnotherSystemsDatabaseTheLoginFollowsNoJournalAndClearsNothing)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    accesstest::Installation inst;
    inst.setRootPassword();
    const QString settings = AccessSettings::filePath(inst.root());
    const QByteArray settingsBefore = digest(settings);
    ASSERT_FALSE(settingsBefore.isEmpty());
    const QStringList configBefore = QDir(inst.root() + "config").entryList(QDir::Files | QDir::Hidden);

    for (const bool withJournal : {true, false}) {
        SCOPED_TRACE(withJournal ? "a journal naming the installation's settings" : "restored names only");
        QTemporaryDir foreign;
        const QString database = foreign.filePath("vendas.fdb");
        accesstest::createForeignDatabase(database, "CREATE TABLE CLIENTES (ID INTEGER, NOME VARCHAR(60));");
        const QString planted = foreign.filePath("seguranca.ini");
        writeFile(planted, "[seguranca]\nsenha_root=plantada\n");
        for (const char* name : {"vendas.fdb.restaurando", "auditoria.fdb.restaurando", "SIM.FDB.restaurando",
                                 "outro.restaurando", "vendas.fdb.anterior", "auditoria.fdb.anterior"})
            writeFile(foreign.filePath(name), name);
        // The installation's own work folder is not cleared either while the database is another's.
        ASSERT_TRUE(QDir().mkpath(inst.root() + "temp"));
        writeFile(inst.root() + "temp/dodudi.fbk", "pacote");
        if (withJournal)
            writeFile(foreign.filePath(kRestoreJournalName),
                      (settings + "|" + planted + "|" + settings + ".anterior\n").toUtf8());
        accesstest::writeConnectionList(inst.listFile(), {{"Vendas", database, "S"}});
        // The database's own pages change when it is looked at; its name must stay.
        const auto before = folderState(foreign.path(), {"vendas.fdb"});

        const LoginAttempt r = rootLogin(inst);

        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        EXPECT_FALSE(r.connected);
        EXPECT_EQ(r.texts.size(), 1) << r.texts.join("|").toStdString();
        const QString text = r.texts.value(0);
        if (withJournal) {
            EXPECT_TRUE(text.startsWith("Uma restauração de backup foi interrompida")) << text.toStdString();
            EXPECT_TRUE(text.contains(settings + " fica fora da pasta " + foreign.path())) << text.toStdString();
            EXPECT_TRUE(text.contains("procure o suporte"));
        } else {
            EXPECT_TRUE(text.startsWith("O arquivo " + database + " não é um banco de dados deste sistema"))
                << text.toStdString();
        }
        EXPECT_EQ(folderState(foreign.path(), {"vendas.fdb"}), before);
        EXPECT_TRUE(QFileInfo::exists(inst.root() + "temp/dodudi.fbk"));
        EXPECT_FALSE(QFileInfo::exists(foreign.filePath(kRestoreLockName)));
        EXPECT_EQ(digest(settings), settingsBefore);
        EXPECT_EQ(QDir(inst.root() + "config").entryList(QDir::Files | QDir::Hidden), configBefore);
    }
}

// A journal beside our own database is followed only when it names nothing
// but the connection's databases, their restored and kept names, as ordinary
// files of that folder owned by the program's user, and is itself such a file.
// Otherwise the login says which file and why, and no file anywhere is renamed.
TEST(RestoreSwap, AJournalNamingAnythingButTheRestoresOwnFilesIsLeftUntouched)
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password
    struct Case
    {
        const char* name;
        QString why;   // what the message says of the file it names
        // Plants the journal and its files, given the databases' folder, another one and the journal's name.
        std::function<void(const QString& dir, const QString& other, const QString& journal)> plant;
    };
    auto entry = [](const QString& live) { return (live + "|" + live + ".restaurando|" + live + ".anterior\n").toUtf8(); };
    auto restored = [](const QString& live) {
        if (!QFile::exists(live))
            writeFile(live, "vivo");
        writeFile(live + ".restaurando", "restaurado");
    };
    const std::vector<Case> cases = {
        {"the audit database of another folder", "auditoria.fdb fica fora da pasta",
         [&](const QString& dir, const QString& other, const QString& journal) {
             restored(dir + "/folha.fdb");
             restored(other + "/auditoria.fdb");
             writeFile(journal, entry(dir + "/folha.fdb") + entry(other + "/auditoria.fdb"));
         }},
        {"a path that climbs out of the folder", "auditoria.fdb fica fora da pasta",
         [&](const QString& dir, const QString& other, const QString& journal) {
             restored(other + "/auditoria.fdb");
             writeFile(journal, entry(dir + "/../" + QFileInfo(other).fileName() + "/auditoria.fdb"));
         }},
        {"a path that climbs through a link to another folder's subfolder", "auditoria.fdb fica fora da pasta",
         [&](const QString& dir, const QString& other, const QString& journal) {
             // "lnk/.." reads as the folder itself, yet leads to the other folder.
             ASSERT_TRUE(QDir(other).mkdir("sub"));
             ASSERT_TRUE(QFile::link(other + "/sub", dir + "/lnk"));
             restored(other + "/auditoria.fdb");
             writeFile(journal, entry(dir + "/lnk/../auditoria.fdb"));
         }},
        {"a file that is no database of the connection", "notas.txt não é um banco de dados desta conexão",
         [&](const QString& dir, const QString&, const QString& journal) {
             restored(dir + "/notas.txt");
             writeFile(journal, entry(dir + "/notas.txt"));
         }},
        {"a restored copy under another name", "copia.fdb não é o nome restaurado",
         [&](const QString& dir, const QString&, const QString& journal) {
             writeFile(dir + "/copia.fdb", "restaurado");
             writeFile(journal, (dir + "/folha.fdb|" + dir + "/copia.fdb|" + dir + "/folha.fdb.anterior\n").toUtf8());
         }},
        {"a restored file that is a link to a file elsewhere", "folha.fdb.restaurando é um link",
         [&](const QString& dir, const QString& other, const QString& journal) {
             writeFile(other + "/alheio", "de fora");
             EXPECT_TRUE(QFile::link(other + "/alheio", dir + "/folha.fdb.restaurando"));
             writeFile(journal, entry(dir + "/folha.fdb"));
         }},
        {"a restored file with a second name elsewhere", "auditoria.fdb.restaurando tem outros nomes",
         [&](const QString& dir, const QString& other, const QString& journal) {
             writeFile(other + "/alheio", "de fora");
             EXPECT_EQ(::link(QFile::encodeName(other + "/alheio").constData(),
                              QFile::encodeName(dir + "/auditoria.fdb.restaurando").constData()),
                       0);
             writeFile(journal, entry(dir + "/auditoria.fdb"));
         }},
        {"a restored file of another user", "SIM.FDB.restaurando pertence a outro usuário",
         [&](const QString& dir, const QString&, const QString& journal) {
             restored(dir + "/SIM.FDB");
             EXPECT_EQ(::chown(QFile::encodeName(dir + "/SIM.FDB.restaurando").constData(), ::geteuid() + 1,
                               ::getegid()),
                       0);
             writeFile(journal, entry(dir + "/SIM.FDB"));
         }},
        {"a journal that is a link to one elsewhere", "restauracao.pendente é um link",
         [&](const QString& dir, const QString& other, const QString& journal) {
             restored(dir + "/folha.fdb");
             writeFile(other + "/diario", entry(dir + "/folha.fdb"));
             EXPECT_TRUE(QFile::link(other + "/diario", journal));
         }},
        {"a journal far larger than any restore writes", "mais que o limite",
         [&](const QString& dir, const QString&, const QString& journal) {
             restored(dir + "/folha.fdb");
             writeFile(journal, QByteArray(64 * 1024, '#') + "\n" + entry(dir + "/folha.fdb"));
         }},
    };
    // One installation for every case: a refused journal leaves its databases
    // unopened, and each case's files go before the next.
    accesstest::Installation inst;
    inst.setRootPassword();
    const QString dir = inst.db.dir();
    ASSERT_EQ(QFileInfo(inst.db.mainPath()).fileName(), "folha.fdb");
    const QString journal = RestoreSwap::journalFor(inst.db.mainPath());
    // Every name, links to folders too, so that each case's go before the next.
    const auto names = [&] { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System); };
    const QStringList installed = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.why.endsWith("pertence a outro usuário") && ::geteuid() != 0)
            continue;   // only root gives a file away
        QTemporaryDir other;
        c.plant(dir, other.path(), journal);
        const auto here = folderState(dir);
        const auto there = folderState(other.path());

        const LoginAttempt r = rootLogin(inst);

        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        EXPECT_FALSE(r.connected);
        EXPECT_EQ(r.texts.size(), 1) << r.texts.join("|").toStdString();
        const QString text = r.texts.value(0);
        EXPECT_TRUE(text.startsWith("Uma restauração de backup foi interrompida e não pôde ser concluída (o diário "
                                    + journal + " não foi seguido: "))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
        EXPECT_TRUE(text.endsWith("procure o suporte.")) << text.toStdString();
        EXPECT_EQ(folderState(dir), here);
        EXPECT_EQ(folderState(other.path()), there);

        for (const QString& name : names())
            if (!installed.contains(name))
                ASSERT_TRUE(QFile::remove(dir + "/" + name)) << name.toStdString();
    }
}
