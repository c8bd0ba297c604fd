/*
 * Checks the municipality lookup against a real test database, with user messages captured in a
 * sink and failed statements written to a temporary folder. The fixture connects the main data
 * module, points the lookup's environment at that folder and sink, and puts two known
 * municipalities in place. One test compares the returned name and state for known, unknown, empty
 * and quote-bearing codes; the other removes the table to follow the error path.
 */
#include "AppTestDoubles.h"
#include "TestDatabase.h"

#include "app/AchaMunicipio.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "data/TDmAux.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AchaMunicipio : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir root;
    app_test::RecordingSink sink;
    // Declaration order matters: dm takes the sink and aux takes dm, so each must be built before
    // its user and destroyed after it.
    TDm dm{&sink};
    TDmAux aux{dm};
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        env.root = root.path();
        env.mensagens = &sink;
        // Matching on the code updates a row already there instead of adding a second, so the
        // table's total can still be checked at the end.
        sql("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'Fortaleza', 'CE') "
            "MATCHING (COD_IBGE)");
        sql("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2507507', 'João Pessoa', 'PB') "
            "MATCHING (COD_IBGE)");
    }

    void sql(const QString& text)
    {
        dm.VADIravid.executeImmediate(text);
        dm.commitRetaining();
    }

    QStringList failedStatementFiles() const { return QDir(root.path()).entryList(QDir::Files); }
};

TEST_F(AchaMunicipio, GivesNameAndStateOfTheCodeOrTwoEmptyResults)
{
    struct Caso
    {
        const char* codigo;
        const char* nome;
        const char* uf;
    };
    // Pasted between quotes, 2304400' OR '1'='1 would make the condition true for every row; empty
    // results show the whole text is compared as one code.
    const Caso casos[] = {
        {"2507507", "João Pessoa", "PB"},
        {"2304400", "Fortaleza", "CE"},
        {"9999999", "", ""},
        {"", "", ""},
        {"2304400' OR '1'='1", "", ""},
        {"1' OR '1", "", ""},
        {"' OR 1=1 --", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Non-empty starting values prove that the call itself clears both results when nothing is
        // found.
        QString nome = QStringLiteral("antes"), uf = QStringLiteral("XX");
        app::ACHA_MUNICIPIO(aux, env, QString::fromUtf8(c.codigo), nome, uf);
        EXPECT_EQ(nome, QString::fromUtf8(c.nome));
        EXPECT_EQ(uf, QString::fromUtf8(c.uf));
    }
    // The municipality list keeps the row looked up last (the hostile code found none).
    EXPECT_TRUE(aux.TblMunicipio.isActive());
    EXPECT_EQ(aux.TblMunicipio.recordCount(), 0);
    QString nome, uf;
    app::ACHA_MUNICIPIO(aux, env, QStringLiteral("2304400"), nome, uf);
    EXPECT_EQ(aux.TblMunicipio.recordCount(), 1);
    EXPECT_EQ(aux.TblMunicipio.fieldByName("COD_IBGE").asString(), "2304400");
    EXPECT_TRUE(sink.todas().isEmpty());
    EXPECT_TRUE(failedStatementFiles().isEmpty());
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM MUNICIPIO").toInt(), 5570);   // the shipped list, no more
}

TEST_F(AchaMunicipio, AFailingQueryRaisesAfterSavingAndShowingIt)
{
    sql("DROP TABLE MUNICIPIO");
    QString nome = QStringLiteral("antes"), uf = QStringLiteral("XX");
    EXPECT_THROW(app::ACHA_MUNICIPIO(aux, env, QStringLiteral("2304400"), nome, uf), data::MessageShownError);
    // On failure the caller's values stay as they were, unlike a code not found, which empties
    // them.
    EXPECT_EQ(nome, "antes");
    EXPECT_EQ(uf, "XX");
    EXPECT_EQ(sink.mensagens.size(), 1);
    ASSERT_EQ(failedStatementFiles().size(), 1);

    // An empty code runs nothing, so it cannot fail.
    app::ACHA_MUNICIPIO(aux, env, QString(), nome, uf);
    // The table is still gone here, so returning without an exception shows that no query ran.
    EXPECT_TRUE(nome.isEmpty() && uf.isEmpty());
}

} // namespace
