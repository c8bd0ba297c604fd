/*
 * Tests the list of database connections, the names derived from a connection's path, and the
 * copying of the list between a program folder and a server folder. The list lives in a dataset:
 * load fills it from connection.xml, store changes rows in memory, and connect marks one row as
 * current and writes the file, so the tests read the file back to see the result. The path tests
 * work on strings, apart from one look-up in a real folder. The copy tests go by modification
 * times, so they give the lists they write explicit ones.
 */
#include "AccessTestSupport.h"
#include "access/ConnectionList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace acesso;
using accesstest::declareConnectionFields;
using accesstest::writeConnectionList;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here; tests that care ask QFileInfo::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must already exist, since QFile creates none. A failed ASSERT leaves this helper but
// does not end the calling test.
void writeText(const QString& path, const QByteArray& text, const QDateTime& modified = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Without the flush the buffered text would be written on closing, after the time was set, and
    // the file would end up with the present time.
    f.flush();
    // The default QDateTime is invalid, which leaves the file with the time of writing.
    if (modified.isValid()) {
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

QDateTime modifiedOf(const QString& path)
{
    return QFileInfo(path).lastModified();
}

// Gives each test its own folder and a dataset with its fields declared but not yet open; the file
// itself does not exist until a test writes it.
struct ConnectionListFile : ::testing::Test
{
    QTemporaryDir dir;
    ds::ClientDataset list;
    QString file;

    void SetUp() override
    {
        declareConnectionFields(list);
        file = ConnectionList::filePath(dir.path());
    }

    // Collects one field in row order. It moves the dataset's cursor and leaves it on the last
    // row, so call moveTo again before an edit or a removal.
    QStringList column(ds::ClientDataset& d, const char* name)
    {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r) {
            d.moveTo(r);
            out << d.fieldByName(name).asString();
        }
        return out;
    }
};

} // namespace

TEST_F(ConnectionListFile, MissingFileGivesAnEmptyListAndConectarCreatesItWithOneCurrentRow)
{
    ConnectionList::load(list, file);
    EXPECT_TRUE(list.isActive());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(ConnectionList::current(list));

    ASSERT_EQ(ConnectionList::store(list, ConnectionList::SaveMode::Insert, {"Principal", "/dados/folha.fdb", "", ""}),
              ConnectionList::SaveResult::Saved);
    ASSERT_EQ(ConnectionList::store(list, ConnectionList::SaveMode::Insert, {"Treino", "srv:/dados/treino.fdb", "", ""}),
              ConnectionList::SaveResult::Saved);
    // "Salvar" alone writes nothing.
    EXPECT_FALSE(QFileInfo::exists(file));

    // Rows count from 0, so 1 is Treino; its name is returned, its ATUAL becomes S and the other
    // row's N.
    EXPECT_EQ(ConnectionList::connect(list, 1, file), "Treino");
    // A second dataset shows what reached the file, not what the first one still holds in memory.
    ds::ClientDataset reread;
    declareConnectionFields(reread);
    ConnectionList::load(reread, file);
    EXPECT_EQ(column(reread, "NOME"), QStringList({"Principal", "Treino"}));
    EXPECT_EQ(column(reread, "ATUAL"), QStringList({"N", "S"}));
    const auto current = ConnectionList::current(reread);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->caminho, "srv:/dados/treino.fdb");
    // Only the list itself is left in the folder: the replacement went through a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"connection.xml"}));

    // Connecting a row leaves exactly one current row, even when two rows share its name.
    ConnectionList::store(list, ConnectionList::SaveMode::Insert, {"Outra", "/x.fdb", "", ""});
    // Edit works on the row under the cursor: index 2 is Outra, which becomes a second Principal
    // with a different path.
    list.moveTo(2);
    ConnectionList::store(list, ConnectionList::SaveMode::Edit, {"Principal", "/x.fdb", "", ""});
    ConnectionList::connect(list, 2, file);
    // The mark must go by row, not by name: matching on Principal would give S, N, S instead of S,
    // N, N.
    ConnectionList::connect(list, 0, file);
    ConnectionList::load(reread, file);
    EXPECT_EQ(column(reread, "ATUAL"), QStringList({"S", "N", "N"}));
    // Both rows are called Principal, so the path tells which of them is current.
    EXPECT_EQ(ConnectionList::current(reread)->caminho, "/dados/folha.fdb");
}

TEST_F(ConnectionListFile, ExcluirThenClosingLeavesTheFileAndConectarStoresTheDeletion)
{
    writeConnectionList(file, {{"Lab", "/a.fdb", "S"}, {"Reserva", "/b.fdb", "N"}});
    const QByteArray before = readAll(file);
    ConnectionList::load(list, file);
    list.moveTo(0);
    list.remove();
    EXPECT_EQ(readAll(file), before);

    // With Lab removed, Reserva has moved up to index 0; connecting it writes the shortened list
    // and turns its N into S.
    ConnectionList::connect(list, 0, file);
    ConnectionList::load(list, file);
    EXPECT_EQ(column(list, "NOME"), QStringList({"Reserva"}));
    EXPECT_EQ(column(list, "ATUAL"), QStringList({"S"}));
}

TEST_F(ConnectionListFile, SalvarRefusesNamesInUseAndEmptyPathsAndUnmarksAnEditedRow)
{
    writeConnectionList(file, {{"Lab", "/a.fdb", "s"}});
    ConnectionList::load(list, file);
    // Lower-case 's' counts as current.
    ASSERT_TRUE(ConnectionList::current(list));

    using R = ConnectionList::SaveResult;
    using M = ConnectionList::SaveMode;
    // A new name is refused when it is part of an existing one, whatever the case: "ab" is found
    // in "Lab".
    EXPECT_EQ(ConnectionList::store(list, M::Insert, {"ab", "/c.fdb", "", ""}), R::NameInUse);
    EXPECT_EQ(ConnectionList::store(list, M::Insert, {"LAB", "/c.fdb", "", ""}), R::NameInUse);
    // An empty name is contained in any other, so with rows present the answer is NameInUse;
    // EmptyName shows up below, on a list without rows.
    EXPECT_EQ(ConnectionList::store(list, M::Insert, {"", "/c.fdb", "", ""}), R::NameInUse);
    // A path of blanks counts as empty. The name Novo is not part of Lab, so it passes the name
    // check first.
    EXPECT_EQ(ConnectionList::store(list, M::Insert, {"Novo", "  ", "", ""}), R::EmptyPath);
    // The refused inserts must leave no half-made row behind.
    EXPECT_EQ(list.recordCount(), 1);

    list.moveTo(0);
    // An edited row may keep its own name, but it loses its current mark until it is connected
    // again.
    EXPECT_EQ(ConnectionList::store(list, M::Edit, {"Lab", "/d.fdb", "", ""}), R::Saved);
    EXPECT_EQ(column(list, "CAMINHO"), QStringList({"/d.fdb"}));
    EXPECT_FALSE(ConnectionList::current(list));

    ds::ClientDataset empty;
    declareConnectionFields(empty);
    empty.createDataset();
    EXPECT_EQ(ConnectionList::store(empty, M::Insert, {" ", "/c.fdb", "", ""}), R::EmptyName);
}

TEST(ConnectionPaths, HostPrefixFolderAndFilesBesideTheDatabase)
{
    struct Case
    {
        const char* path;
        const char* host;
        const char* folder;
    };
    // The host part keeps its colon and may hold a port after a slash. A single letter before the
    // colon is a drive, not a host, so "C:\\Dados" has none, while "servidor:C:\\Dados" splits at
    // the first colon. With no folder in the path, as in "servidor:folha", the folder is the host
    // part alone.
    const Case cases[] = {
        {"/var/dados/folha.fdb", "", "/var/dados/"},
        {"servidor:/var/dados/folha.fdb", "servidor:", "servidor:/var/dados/"},
        {"10.0.0.5/3051:/dados/folha.fdb", "10.0.0.5/3051:", "10.0.0.5/3051:/dados/"},
        {"servidor:C:\\Dados\\folha.fdb", "servidor:", "servidor:C:\\Dados\\"},
        {"C:\\Dados\\folha.fdb", "", "C:\\Dados\\"},
        {"servidor:folha", "servidor:", "servidor:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionList::hostPart(c.path), c.host) << c.path;
        EXPECT_EQ(ConnectionList::databaseFolder(c.path), c.folder) << c.path;
    }

    QTemporaryDir dir;
    // The neighbour is looked up without regard to case and returned as spelt on disk; one that is
    // not there, like anexo27.fdb, comes back as asked for.
    writeText(dir.filePath("AUDITORIA.FDB"), "x");
    const QString main = dir.filePath("folha.fdb");
    EXPECT_EQ(ConnectionList::fileBesideDatabase(main, "auditoria.fdb"), dir.filePath("AUDITORIA.FDB"));
    EXPECT_EQ(ConnectionList::fileBesideDatabase(main, "anexo27.fdb"), dir.filePath("anexo27.fdb"));
    // A remote database's neighbours are named as they are, never looked for locally.
    EXPECT_EQ(ConnectionList::fileBesideDatabase("srv:" + main, "auditoria.fdb"), "srv:" + dir.filePath("auditoria.fdb"));
}

// A restore on a server names its databases beside the ones in use; the
// audit database that belongs to a restored main database is the one
// restored with it, and an earlier restore's tag is replaced, not stacked.
TEST(ConnectionListNames, RestoredNamesAndTheAuditDatabaseThatGoesWithThem)
{
    const QString t = "20250612-153012-123";
    struct Case
    {
        const char* path;
        const char* restored;
        const char* audit;   // companionDatabase of the restored name
    };
    // The tag goes before the extension, and the database's own spelling is kept, as in FOLHA and
    // .FDB. The audit name is built from the "auditoria.fdb" passed in, so it stays in small
    // letters.
    const Case cases[] = {
        {"10.0.0.5/3051:/dados/folha.fdb", "10.0.0.5/3051:/dados/folha-restauracao-20250612-153012-123.fdb",
         "10.0.0.5/3051:/dados/auditoria-restauracao-20250612-153012-123.fdb"},
        {"srv:/dados/FOLHA.FDB", "srv:/dados/FOLHA-restauracao-20250612-153012-123.FDB",
         "srv:/dados/auditoria-restauracao-20250612-153012-123.fdb"},
        {"srv:/dados/folha-restauracao-20240101-000000-000.fdb",
         "srv:/dados/folha-restauracao-20250612-153012-123.fdb",
         "srv:/dados/auditoria-restauracao-20250612-153012-123.fdb"},
        {"srv:C:\\Dados\\folha.fdb", "srv:C:\\Dados\\folha-restauracao-20250612-153012-123.fdb",
         "srv:C:\\Dados\\auditoria-restauracao-20250612-153012-123.fdb"},
    };
    for (const Case& c : cases) {
        const QString restored = ConnectionList::restoredName(c.path, t);
        EXPECT_EQ(restored, c.restored) << c.path;
        EXPECT_EQ(ConnectionList::restoreTag(restored), t) << c.path;
        EXPECT_EQ(ConnectionList::companionDatabase(restored, "auditoria.fdb"), c.audit) << c.path;
    }
    // Names without a restore's tag keep the audit database of always.
    for (const char* plain : {"srv:/dados/folha.fdb", "srv:/dados-restauracao-20250612-153012-123/folha.fdb",
                              "srv:/dados/folha-restauracao-2025.fdb"}) {
        // A tag counts only at the end of the file's own name and in full: the second path has it
        // in the folder, the third has just four of its digits.
        EXPECT_EQ(ConnectionList::restoreTag(plain), "") << plain;
        EXPECT_EQ(ConnectionList::companionDatabase(plain, "auditoria.fdb"),
                  ConnectionList::databaseFolder(plain) + "auditoria.fdb")
            << plain;
    }
}

namespace {

struct ServerCopy : ::testing::Test
{
    QTemporaryDir program;
    QTemporaryDir server;
    QString local;
    QString remote;
    // Both times lie in the past and well apart, so a file stamped with the present time is newer
    // than either.
    const QDateTime older = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime newer = QDateTime::currentDateTime().addSecs(-60);

    void SetUp() override
    {
        local = program.filePath("connection.xml");
        // The bin folder is not made here; the first successful sync has to create it.
        remote = server.path() + "/bin/connection.xml";
        writeText(program.filePath("servidor.ini"), ("[dados]\r\nservidor=" + server.path() + "\r\n").toUtf8());
    }
    SyncResult sync() { return SincronizaArquivosServidor("\\bin", local, program.path()); }
};

} // namespace

TEST_F(ServerCopy, NewestFileWinsInBothDirectionsAndCopiesKeepTheirTime)
{
    // No server copy yet: the server folder is created and receives the local list.
    writeText(local, "local", older);
    EXPECT_EQ(sync(), SyncResult::ServerUpdated);
    EXPECT_EQ(readAll(remote), "local");
    // The copy takes over the source's time. With the time of copying instead, the server's file
    // would look newer and the next sync would copy it back rather than report InStep.
    EXPECT_EQ(modifiedOf(remote), older);
    EXPECT_EQ(sync(), SyncResult::InStep);

    // A newer server copy replaces the local list, keeping no backup behind.
    writeText(remote, "server", newer);
    // The server's copy is now 59 minutes newer than the local one, so the direction turns round.
    EXPECT_EQ(sync(), SyncResult::LocalUpdated);
    EXPECT_EQ(readAll(local), "server");
    EXPECT_EQ(modifiedOf(local), newer);
    EXPECT_FALSE(QFileInfo::exists(program.filePath("OLD-connection.xml")));
    EXPECT_EQ(sync(), SyncResult::InStep);

    // A newer local list goes to the server.
    writeText(local, "edited", QDateTime::currentDateTime());
    EXPECT_EQ(sync(), SyncResult::ServerUpdated);
    EXPECT_EQ(readAll(remote), "edited");
    EXPECT_EQ(modifiedOf(remote), modifiedOf(local));
}

TEST_F(ServerCopy, WithoutAServerFolderNothingIsCopied)
{
    writeText(local, "local", older);
    // servidor.ini without the key: never the file system's root.
    writeText(program.filePath("servidor.ini"), "[dados]\r\n");
    EXPECT_EQ(sync(), SyncResult::NotConfigured);
    // A missing servidor.ini gives the same answer as one without the key.
    QFile::remove(program.filePath("servidor.ini"));
    EXPECT_EQ(sync(), SyncResult::NotConfigured);
    EXPECT_FALSE(QFileInfo::exists(remote));
    EXPECT_EQ(readAll(local), "local");
}

TEST_F(ServerCopy, AnUnreachableServerFolderLeavesTheLocalListIntact)
{
    writeText(local, "local", newer);
    // The server "folder" is a file: nothing can be created below it.
    writeText(server.filePath("bloqueio"), "x");
    writeText(program.filePath("servidor.ini"), ("[dados]\nservidor=" + server.filePath("bloqueio") + "\n").toUtf8());
    // The key is set, so this is Failed and not NotConfigured.
    EXPECT_EQ(sync(), SyncResult::Failed);
    EXPECT_EQ(readAll(local), "local");
}
