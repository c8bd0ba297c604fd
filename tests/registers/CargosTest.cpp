// Posts: the minimum-wage quantity rule and the load of the SAGRES-PB posts.

#include "RegistersDb.h"

#include "data/LeituraSagresPB.h"
#include "registers/Cargos.h"

namespace {

using registers::regraSalarioMinimo;

// The rule ties two fields together: a post paid in minimum wages needs a quantity, and one that
// is not must have none. Each case checks both the message and the flag to be stored.
TEST(CargosRegra, MinimumWageQuantity)
{
    const QString semQtde = registers::kMsgCargoSmSemQuantidade;
    const QString qtdeSemSm = registers::kMsgCargoQuantidadeSemSm;
    struct Case
    {
        bool recebe;
        const char* quantidade;
        // Empty when the combination is accepted.
        QString mensagem;
        // The flag the rule answers, S or N. It is empty when the combination is refused, so a
        // refusal gives no value to store.
        const char* gravado;
    };
    // The two sides treat zero differently. With the minimum wage, "0" counts as no quantity, just
    // like an empty text or "x". Without it, "0" is refused as a quantity that was filled in, and
    // blanks alone count as empty.
    const Case cases[] = {
        {true, "2", {}, "S"},
        {true, " 1 ", {}, "S"},
        {true, "0", semQtde, ""},
        {true, "", semQtde, ""},
        {true, "x", semQtde, ""},
        {false, "", {}, "N"},
        {false, "  ", {}, "N"},
        {false, "1", qtdeSemSm, ""},
        {false, "0", qtdeSemSm, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.recebe ? "S/" : "N/") + c.quantidade);
        const auto r = regraSalarioMinimo(c.recebe, QString::fromLatin1(c.quantidade));
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.salarioMinimo, QString::fromLatin1(c.gravado));
    }
}

// Holds two databases at once: the system's, through the base class and its tx, and a SAGRES one
// through sagresTx. The load reads from the second and writes to the first.
class CargaSagresTest : public regrules::DbTest
{
protected:
    // Declared before its transaction, so that it is destroyed after it: members are destroyed in
    // reverse order, and the transaction needs its connection until the end.
    db::Attachment sagresAtt;
    db::Transaction sagresTx;

    void SetUp() override
    {
        DbTest::SetUp();
        // A SAGRES-PB database of its own, with the court's posts.
        db::ConnectParams p;
        p.database = tdb.dir() + QStringLiteral("/sagres.fdb");
        sagresAtt = db::Attachment::create(p);
        {
            // The table is created and committed in a transaction of its own, because Firebird
            // lets rows be inserted into a new table only after the commit that creates it.
            db::Transaction ddl(sagresAtt);
            ddl.executeImmediate("CREATE TABLE CARGOS (CD_CARGO INTEGER, TP_CARGO INTEGER, TP_ESCOLARIDADE INTEGER)");
            ddl.commit();
        }
        sagresTx.start(sagresAtt);
        // These rows stay uncommitted, and the load sees them because it reads through this same
        // transaction. Codes 1 and 2 will match posts in the tests; 77 and the null code match
        // none.
        for (const char* row : {"(1, 3, 5)", "(77, 1, 2)", "(2, 6, 3)", "(null, 1, 1)"})
            sagresTx.execute(QStringLiteral("insert into CARGOS values ") + QLatin1String(row));
    }
};

TEST_F(CargaSagresTest, MatchingPostsAreUpdatedAndTheOthersCountedAsSkipped)
{
    cargo(1, "N", "null");
    cargo(2, "N", "null");
    cargo(3, "N", "null");
    // A known starting value in every post, so that both a change and the lack of one can be seen.
    exec("update CARGOS set TIPO_CARGO_SAGRES = 0, ESCOLARIDADE = '0'");

    const auto carga = registers::carregarCargosDoSagres(sagresTx, tx);
    // Codes 1 and 2 are updated; 77 and the null code make the two skipped. The count of skipped
    // is of SAGRES rows, so post 3, which exists on the system's side alone, is not in it.
    EXPECT_EQ(carga.atualizados, 2);
    EXPECT_EQ(carga.ignorados, 2);
    // The two values differ, so swapped columns would show as 5/3.
    EXPECT_EQ(scalar("select TIPO_CARGO_SAGRES || '/' || ESCOLARIDADE from CARGOS where CODIGO = 1").toString(), "3/5");
    EXPECT_EQ(scalar("select TIPO_CARGO_SAGRES || '/' || ESCOLARIDADE from CARGOS where CODIGO = 2").toString(), "6/3");
    // A post the court does not list keeps what it had.
    EXPECT_EQ(scalar("select TIPO_CARGO_SAGRES || '/' || ESCOLARIDADE from CARGOS where CODIGO = 3").toString(), "0/0");
    EXPECT_EQ(registers::mensagemCargaSagres(carga),
              "Cargos atualizados com os dados do Sagres: 2.\rCargos do Sagres sem cargo cadastrado, não carregados: 2.");
}

// A court file whose CARGOS is a view over a function of its own, which counts its calls in a
// sequence (a sequence moves even in a read-only transaction): the load refuses it naming the
// view, and neither the function runs nor any post changes.
TEST_F(CargaSagresTest, ACourtFileWhosePostsAreAViewOverItsFunctionIsRefusedAndRunsNothing)
{
    cargo(1, "N", "null");
    exec("update CARGOS set TIPO_CARGO_SAGRES = 0, ESCOLARIDADE = '0'");
    db::ConnectParams p;
    p.database = tdb.dir() + QStringLiteral("/sagres-visao.fdb");
    p.noDbTriggers = true;
    db::Attachment corte = db::Attachment::create(p);
    {
        db::Transaction ddl(corte);
        ddl.executeImmediate("CREATE SEQUENCE VEZES");
        ddl.executeImmediate("CREATE FUNCTION CONTA RETURNS INTEGER AS BEGIN RETURN GEN_ID(VEZES, 1); END");
        ddl.executeImmediate("CREATE TABLE CARGOS_BASE (CD_CARGO INTEGER, TP_ESCOLARIDADE INTEGER)");
        // The function sits in the post type column, so reading that column runs it once per row
        // and moves the sequence. With the single row inserted below, one read adds exactly one.
        ddl.executeImmediate("CREATE VIEW CARGOS (CD_CARGO, TP_CARGO, TP_ESCOLARIDADE) AS "
                             "SELECT CD_CARGO, CONTA(), TP_ESCOLARIDADE FROM CARGOS_BASE");
        ddl.commit();
    }
    {
        db::Transaction t(corte);
        t.execute("INSERT INTO CARGOS_BASE VALUES (1, 5)");
        t.commit();
    }
    // A step of zero reads the sequence without moving it, so counting doesn't disturb the count.
    auto vezes = [&] {
        db::Transaction t(corte);
        return db::scalar(t, "SELECT GEN_ID(VEZES, 0) FROM RDB$DATABASE").toInt();
    };
    db::TransactionOptions o;
    o.readOnly = true;
    {
        // Read the ordinary way, the view runs the function.
        db::Transaction t(corte, o);
        // The control for the test: it shows that a plain read does run the function, even in a
        // read-only transaction. Without it, an unchanged count after the load would prove
        // nothing.
        EXPECT_EQ(db::scalar(t, "SELECT TP_CARGO FROM CARGOS").toInt(), 1);
    }
    ASSERT_EQ(vezes(), 1);

    db::Transaction leitura(corte, o);
    try {
        registers::carregarCargosDoSagres(leitura, tx);
        // Reached only if the load returns normally. The checks after the block still run and tell
        // whether the function ran too.
        ADD_FAILURE() << "the view was read";
    } catch (const data::sagrespb::BaseSagresRecusada& e) {
        EXPECT_EQ(e.motivos(), QStringList{QStringLiteral("a tabela CARGOS é uma visão")});
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("A Base do Sagres %1 não foi lida: a tabela CARGOS é uma visão.")
                                               .arg(p.database)))
            << e.message().toStdString();
    }
    leitura.rollback();
    // Still the one call of the control read; the refusal came before the view was read.
    EXPECT_EQ(vezes(), 1);
    // Post 1 matches the view's row, so a load that went through would have changed it from 0/0.
    EXPECT_EQ(scalar("select TIPO_CARGO_SAGRES || '/' || ESCOLARIDADE from CARGOS where CODIGO = 1").toString(), "0/0");
}

} // namespace
