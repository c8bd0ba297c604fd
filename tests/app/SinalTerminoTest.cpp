// SIGTERM reaches the program as an event of its GUI thread, also with the
// embedded database engine attached after the handler (as the program starts:
// handler first, the login's attachment later); the engine's own reaction
// (shutting every attachment down while the program goes on without them) is
// refused, so the attachment still answers while the program ends by its own
// close path. Run as its own suite, this test's process attaches the engine
// only here, after the handler.

#include "app/SinalTermino.h"

#include "TestDatabase.h"

#include "platform/db/Db.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

TEST(SinalTermino, ReachesTheGuiThreadAndTheAttachmentSurvivesTheEngine)
{
    app::SinalTermino::recusarEncerramentoDoBanco();
    auto termino = std::make_unique<app::SinalTermino>();
    // The program keeps it for its whole run; here it goes with the test.
    QSignalSpy recebidos(termino.get(), &app::SinalTermino::recebido);

    testsupport::TestDatabase files;
    db::ConnectParams p;
    p.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx;
    tx.start(att);
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM RDB$DATABASE").toInt(), 1);

    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recebidos.count() > 0; }, 5000));
    EXPECT_EQ(recebidos.count(), 1);
    // The engine's shutdown, had it gone on, would have ended the attachment within its 5 s.
    QTest::qWait(1500);
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM RDB$DATABASE").toInt(), 1);
    tx.commit();

    // Two signals before the event loop runs are told once.
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recebidos.count() > 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(recebidos.count(), 2);
    QTest::qWait(1500);
    db::Transaction depois;
    depois.start(att);
    EXPECT_EQ(db::scalar(depois, "SELECT COUNT(*) FROM RDB$DATABASE").toInt(), 1);
    depois.commit();
}
