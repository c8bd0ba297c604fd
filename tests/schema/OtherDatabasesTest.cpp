#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

db::Attachment open(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return db::Attachment::attach(p);
}

std::int64_t count(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
{
    return db::scalar(tx, sql, params).toInt();
}

bool hasTable(db::Transaction& tx, const QString& table)
{
    return count(tx, "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :T", {{"T", table}}) == 1;
}

// The SIM history and Anexo 27 databases come with their tables; keys the
// program leaves null are given by the database.
TEST(SchemaOtherDatabases, SimHistoryAndAnexo27HoldTheirTables)
{
    testsupport::TestDatabase dbs(true);
    {
        db::Attachment sim = open(dbs.simPath());
        db::Transaction tx(sim);
        for (const char* t : {"AP", "IR", "CR", "FP", "AF", "DS", "BS", "PN"})
            EXPECT_TRUE(hasTable(tx, t)) << t;
    }
    db::Attachment anexo = open(dbs.anexo27Path());
    db::Transaction tx(anexo);
    EXPECT_TRUE(hasTable(tx, "FOLHA"));
    tx.execute("insert into FOLHA (CPF, COMP, VENC_BASE) values ('00000000191', '202401', '1234,56')");
    tx.execute("insert into FOLHA (CPF, COMP, VENC_BASE) values ('00000000272', '202401', '10,00')");
    EXPECT_EQ(count(tx, "select count(distinct CODIGO) from FOLHA where CODIGO is not null"), 2);
}

TEST(SchemaOtherDatabases, ClosingsAndLoansGetTheirKeysAndLeaveCodesShip)
{
    testsupport::TestDatabase dbs;
    db::Attachment main = open(dbs.mainPath());
    db::Transaction tx(main);
    tx.execute("insert into FP_GERADA (ANO, MES, TIPOFOLHA) values ('2024', '01', 'N')");
    tx.execute("insert into FP_GERADA (CODIGO, ANO, MES, TIPOFOLHA) values (900, '2024', '02', 'N')");
    EXPECT_EQ(count(tx, "select count(*) from FP_GERADA where CODIGO is not null"), 2);
    EXPECT_EQ(count(tx, "select count(*) from FP_GERADA where CODIGO = 900"), 1);
    tx.execute("insert into EMPRESTIMO (MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, QTDE_PAG, "
               "ANO, MES, ANO_FIM, MES_FIM) values ('00012345', 1, 1, 1000, 100, 10, 0, '2024', '01', '2024', '10')");
    EXPECT_GT(count(tx, "select CODIGO from EMPRESTIMO"), 0);
    EXPECT_EQ(count(tx, "select count(*) from TIPO_AFAST"), 24);
    EXPECT_EQ(count(tx, "select count(*) from TIPO_FOLHA_TCM"), 4);
}

} // namespace
