// The tests' private Firebird server is reached by an address: a machine
// whose hosts file names no "localhost" (a minimal root) still runs them.

#include "FirebirdServer.h"
#include "TestDatabase.h"
#include "platform/db/Db.h"
#include "platform/db/Services.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

TEST(PrivateServer, IsReachedByAnAddressThatNeedsNoNameLookup)
{
    testsupport::FirebirdServer* server = nullptr;
    try {
        server = &testsupport::FirebirdServer::shared();
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    testsupport::TestDatabase files;
    db::ConnectParams p;
    p.database = server->remotePath(files.mainPath());
    p.user = server->user();
    p.password = server->password();

    const QString host = db::Services::split(p.database).server.section(u'/', 0, 0);
    in_addr address{};
    EXPECT_EQ(::inet_pton(AF_INET, host.toLatin1().constData(), &address), 1) << p.database.toStdString();

    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    EXPECT_EQ(db::scalar(tx, "select count(*) from RDB$DATABASE").toInt(), 1);
    tx.commit();
    att.detach();
}

} // namespace
