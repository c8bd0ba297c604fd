#include "DbTestSupport.h"

#include "platform/db/Services.h"

#include <QFile>

#include <gtest/gtest.h>

using dbtest::errorOf;
using dbtest::FreshDatabase;

namespace {

TEST(DbServices, SplitsServerFromPath)
{
    struct Case
    {
        const char* name;
        const char* server;
        const char* path;
    };
    const Case cases[] = {
        {"/dados/folha.fdb", "", "/dados/folha.fdb"},
        {"servidor:/dados/folha.fdb", "servidor", "/dados/folha.fdb"},
        {"10.0.0.5/3051:/dados/folha.fdb", "10.0.0.5/3051", "/dados/folha.fdb"},
        {"servidor:folha", "servidor", "folha"},
        {"C:\\dados\\folha.fdb", "", "C:\\dados\\folha.fdb"},
        {"/dados/a:b.fdb", "", "/dados/a:b.fdb"},
    };
    for (const Case& c : cases) {
        const db::Services::Location l = db::Services::split(c.name);
        EXPECT_EQ(l.server, c.server) << c.name;
        EXPECT_EQ(l.path, c.path) << c.name;
    }
}

TEST(DbServices, BackupAndRestoreKeepTheData)
{
    FreshDatabase fdb({"create table T (ID integer not null primary key, NOME varchar(20))"});
    {
        db::Transaction tx(fdb.att);
        tx.execute("insert into T values (1, 'férias')");
        tx.commit();
    }
    const QString fbk = fdb.path() + ".fbk";
    QStringList lines;
    db::Services::backup(dbtest::paramsFor(fdb.path()), fbk, {}, [&](const QString& l) { lines << l; });
    EXPECT_TRUE(QFile::exists(fbk));
    EXPECT_FALSE(lines.isEmpty());

    // Restored over the database itself (no connection may be open), quietly.
    fdb.att.detach();
    db::RestoreOptions quiet;
    quiet.verbose = false;
    db::Services::restore(fbk, dbtest::paramsFor(fdb.path()), quiet);
    db::Attachment back = fdb.attachAgain();
    db::Transaction tx(back);
    EXPECT_EQ(db::scalar(tx, "select NOME from T where ID = 1").toString(), QString::fromUtf8("férias"));
    tx.commit();

    // A backup that cannot be written fails with the service's message.
    const db::Error e = errorOf([&] {
        db::Services::backup(dbtest::paramsFor(fdb.path()), fdb.path() + ".none/x.fbk");
    });
    EXPECT_FALSE(e.serverText().isEmpty());
}

// A cut backup makes the restore ask for its next volume: that is a failure,
// never a restore reported as done.
TEST(DbServices, RestoreOfACutBackupFails)
{
    FreshDatabase fdb({"create table T (ID integer not null primary key, NOME varchar(200))"});
    {
        db::Transaction tx(fdb.att);
        tx.execute("execute block as declare i integer = 0; begin while (i < 2000) do begin "
                   "insert into T values (:i, lpad('x', 200, 'y')); i = i + 1; end end");
        tx.commit();
    }
    const QString fbk = fdb.path() + ".fbk";
    db::Services::backup(dbtest::paramsFor(fdb.path()), fbk);
    QFile f(fbk);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    fdb.att.detach();
    const QString target = fdb.path() + ".restored.fdb";
    db::RestoreOptions quiet;
    quiet.verbose = false;
    EXPECT_THROW(db::Services::restore(fbk, dbtest::paramsFor(target), quiet), db::Error);
}

} // namespace
