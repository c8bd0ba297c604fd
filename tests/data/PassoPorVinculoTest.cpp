// One bond's part of a run under its own savepoint: a failing bond undone
// alone and listed, the others kept; a cancel undone and passed on.

#include "TestDatabase.h"
#include "data/AppErrors.h"
#include "data/PassoPorVinculo.h"
#include "data/TDm.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

namespace {

TEST(PassoPorVinculo, AFailingBondIsUndoneAloneAndListed)
{
    testsupport::TestDatabase files;
    db::ConnectParams p;
    p.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    {
        db::Transaction ddl(att);
        ddl.executeImmediate("CREATE TABLE T_PASSO (M VARCHAR(8) NOT NULL, N INTEGER NOT NULL)");
        ddl.commit();
    }
    db::Transaction tx(att, TDm::mainTransactionOptions());
    const auto linhas = [&] {
        db::Query q(tx, "SELECT M || ':' || N FROM T_PASSO ORDER BY M, N");
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    };
    data::PassoPorVinculo passo(tx);
    // Each bond writes two rows; the second row of bond 2 is refused by the database.
    for (const char* m : {"0000001", "0000002", "0000003"}) {
        const bool ok = passo.executar(QString::fromLatin1(m), [&] {
            tx.execute("INSERT INTO T_PASSO (M, N) VALUES (:M, 1)", {{"M", QString::fromLatin1(m)}});
            tx.execute("INSERT INTO T_PASSO (M, N) VALUES (:M, :N)",
                       {{"M", QString::fromLatin1(m)}, {"N", QByteArray(m) == "0000002" ? db::Value() : db::Value(2)}});
        });
        EXPECT_EQ(ok, QByteArray(m) != "0000002") << m;
    }
    EXPECT_EQ(linhas(), (QStringList{"0000001:1", "0000001:2", "0000003:1", "0000003:2"}));
    ASSERT_EQ(passo.falhas().size(), 1u);
    EXPECT_EQ(passo.falhas()[0].matricula, "0000002");
    EXPECT_FALSE(passo.falhas()[0].texto.isEmpty());
    EXPECT_TRUE(passo.resumo("Erro na matricula ").startsWith("Erro na matricula 0000002: "));

    // One statement: no savepoint, the database undoes the failed statement.
    EXPECT_FALSE(passo.executarComando("0000004", [&] { tx.execute("INSERT INTO T_PASSO (M, N) VALUES ('0000004', NULL)"); }));
    EXPECT_EQ(passo.falhas().size(), 2u);

    // A cancel is no bond's failure: the bond's writes are undone and it goes on up.
    EXPECT_THROW(passo.executar("0000005",
                                [&] {
                                    tx.execute("INSERT INTO T_PASSO (M, N) VALUES ('0000005', 1)");
                                    throw data::Abort();
                                }),
                 data::Abort);
    EXPECT_EQ(linhas().size(), 4);
    EXPECT_EQ(passo.falhas().size(), 2u);
    EXPECT_THROW(data::PassoPorVinculo(tx, "X; DROP"), std::invalid_argument);
}

} // namespace
