#include "DbTestSupport.h"

#include "platform/db/ScriptRunner.h"

#include <gtest/gtest.h>

#include <ibase.h>

using dbtest::FreshDatabase;
using Kind = db::ScriptStatement::Kind;

namespace {

const QString kScript = QString::fromUtf8(R"(/* Tabela de teste; com comentário */
SET SQL DIALECT 3;
SET NAMES UTF8;
CREATE TABLE EVENTO (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), OBS VARCHAR(20) DEFAULT 'a;b^c');
CREATE SEQUENCE GEN_EVENTO_ID;
-- a comment with ; and ^ and 'quote
SET TERM ^ ;
CREATE TRIGGER EVENTO_BI FOR EVENTO ACTIVE BEFORE INSERT POSITION 0 AS
DECLARE VARIABLE N INTEGER;
BEGIN
  IF (NEW.CODIGO IS NULL) THEN
  BEGIN
    N = GEN_ID(GEN_EVENTO_ID, 1);
    NEW.CODIGO = :N;
  END
  NEW.NOME = UPPER(NEW.NOME) || ';';
END^
CREATE PROCEDURE CONTA_EVENTOS RETURNS (TOTAL INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM EVENTO INTO :TOTAL;
  SUSPEND;
END^
SET TERM ; ^
INSERT INTO EVENTO (NOME) VALUES ('férias');
COMMIT;
INSERT INTO EVENTO (NOME) VALUES ('abono')
)");

TEST(DbScriptRunner, SplitsOnTheTerminatorInForce)
{
    const std::vector<db::ScriptStatement> s = db::ScriptRunner::split(kScript);
    ASSERT_EQ(s.size(), 11u);
    const Kind kinds[] = {Kind::Skipped, Kind::Skipped, Kind::Sql,     Kind::Sql, Kind::SetTerm, Kind::Sql,
                          Kind::Sql,     Kind::SetTerm, Kind::Sql,     Kind::Commit, Kind::Sql};
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(int(s[i].kind), int(kinds[i])) << i << ": " << s[i].text.toStdString();
    EXPECT_TRUE(s[2].text.endsWith("DEFAULT 'a;b^c')"));
    EXPECT_EQ(s[2].line, 4);
    EXPECT_TRUE(s[5].text.startsWith("CREATE TRIGGER EVENTO_BI"));
    EXPECT_TRUE(s[5].text.endsWith("END"));
    EXPECT_EQ(s[5].line, 8);
    EXPECT_EQ(s[10].text, "INSERT INTO EVENTO (NOME) VALUES ('abono')"); // last one, without terminator
    EXPECT_EQ(s[10].index, 10);
}

TEST(DbScriptRunner, RunsDdlAndBodiesAndCommitsData)
{
    FreshDatabase fdb;
    db::ScriptRunner runner(fdb.att);
    std::vector<int> seen;
    runner.setCallback([&](const db::ScriptStatement& st, int total) {
        EXPECT_EQ(total, 11);
        seen.push_back(st.index);
    });
    EXPECT_EQ(runner.run(kScript), 6);
    EXPECT_EQ(seen.size(), 11u);

    db::Attachment other = fdb.attachAgain();
    db::Transaction tx(other);
    db::Query q(tx, "select CODIGO, NOME, OBS from EVENTO order by CODIGO");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CODIGO").toInt(), 1);
    EXPECT_EQ(q.value("NOME").toString(), QString::fromUtf8("FÉRIAS;"));
    EXPECT_EQ(q.value("OBS").toString(), "a;b^c");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("NOME").toString(), "ABONO;");
    EXPECT_EQ(db::scalar(tx, "select TOTAL from CONTA_EVENTOS").toInt(), 2);
}

TEST(DbScriptRunner, StopsAtTheFailingStatementKeepingCommittedSchema)
{
    FreshDatabase fdb;
    db::ScriptRunner runner(fdb.att);
    runner.setTerminator("^");
    const QString script = "CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY)^\n"
                           "INSERT INTO T VALUES (1)^\n"
                           "\n"
                           "INSERT INTO T VALUES (1)^\n"
                           "CREATE TABLE U (B INTEGER)^";
    try {
        runner.run(script);
        FAIL() << "the duplicate key must stop the script";
    } catch (const db::ScriptError& e) {
        EXPECT_EQ(e.iscCode(), isc_unique_key_violation);
        EXPECT_EQ(e.statement(), "INSERT INTO T VALUES (1)");
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.failedStatement().index, 2);
    }
    db::Transaction tx(fdb.att);
    EXPECT_EQ(db::scalar(tx, "select count(*) from rdb$relations where rdb$relation_name = 'T'").toInt(), 1);
    EXPECT_EQ(db::scalar(tx, "select count(*) from rdb$relations where rdb$relation_name = 'U'").toInt(), 0);
    EXPECT_EQ(db::scalar(tx, "select count(*) from T").toInt(), 0); // uncommitted data rolled back

    // Commands that reach outside the database are refused before anything runs.
    EXPECT_THROW(runner.run("CREATE TABLE V (C INTEGER)^ INPUT '/etc/passwd'^"), db::ScriptError);
    EXPECT_EQ(db::scalar(tx, "select count(*) from rdb$relations where rdb$relation_name = 'V'").toInt(), 0);
    EXPECT_THROW(runner.run("SET SQL DIALECT 1^"), db::ScriptError);
}

} // namespace
