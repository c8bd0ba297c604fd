// The reference lists compiled into the program: read from their SQL text, and
// the same rows a new database is created with.

#include "SchemaUpgradeTestSupport.h"
#include "access/ListasReferencia.h"

using acesso::ListaReferencia;
using acesso::lerListasReferencia;

// Checks the reference-list parser on small SQL texts, then the compiled-in lists against a
// database. The first two tests hand text straight to lerListasReferencia and look at the grouped
// rows or at the reason for refusal. The last one compares listasReferencia() with a database from
// UpgradeDb by row count, not by content.
TEST(ListasReferencia, ReadsOneInsertALineWithTextsIntegersAndNulls)
{
    // The MUNICIPIO lines are split by another table, yet both must land in l[0]: three inserts
    // give two lists, ordered by first appearance.
    const std::vector<ListaReferencia> l = lerListasReferencia(QStringLiteral(
        "/* duas listas,\n   um comentário de duas linhas */\n"
        "INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE');\n"
        "\n"
        "INSERT INTO CATEGORIA_TRABALHADOR (CODIGO, DESCRICAO) VALUES (26, 'DIRIGENTE SINDICAL, EM RELAÇÃO À REMUNERAÇÃO');\n"
        "INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('1100015', 'ALTA FLORESTA D''OESTE', NULL);\n"));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].tabela, "MUNICIPIO");
    EXPECT_EQ(l[0].colunas, (QStringList{"COD_IBGE", "NOME_MUNICIPIO", "COD_UF"}));
    ASSERT_EQ(l[0].linhas.size(), 2u);
    EXPECT_EQ(l[0].linhas[1][1].toString(), "ALTA FLORESTA D'OESTE");
    EXPECT_TRUE(l[0].linhas[1][2].isNull());
    EXPECT_EQ(l[1].linhas[0][0].toInt(), 26);
    // The comma inside the quotes must not split the value.
    EXPECT_EQ(l[1].linhas[0][1].toString(), "DIRIGENTE SINDICAL, EM RELAÇÃO À REMUNERAÇÃO");
}

TEST(ListasReferencia, AMalformedLineIsRefusedByItsNumber)
{
    const struct
    {
        const char* sql;
        const char* motivo;
    } casos[] = {
        {"DELETE FROM CBO;", "linha 1: não é uma inclusão"},
        {"INSERT INTO CBO (ID_CBO, NOME) VALUES ('111250', 'PREFEITO')", "linha 1: não é uma inclusão"},
        {"\nINSERT INTO CBO (ID_CBO, NOME) VALUES ('111250');", "linha 2: 2 colunas e 1 valores"},
        {"INSERT INTO CBO (ID_CBO, NOME) VALUES ('111250', 'PREFEITO);", "linha 1: texto sem fim"},
        {"INSERT INTO CBO (ID_CBO, NOME) VALUES (111250, PREFEITO);", "linha 1: valor \"PREFEITO\""},
        {"INSERT INTO CBO (ID_CBO, NOME) VALUES ('1' '2', 'X');", "linha 1: vírgula esperada"},
        {"INSERT INTO CBO (ID_CBO, NOME) VALUES ('1', 'A');\nINSERT INTO CBO (NOME, ID_CBO) VALUES ('B', '2');",
         "linha 2: colunas diferentes das outras linhas de CBO"},
    };
    for (const auto& c : casos) {
        try {
            lerListasReferencia(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql;
        } catch (const std::runtime_error& e) {
            // Only the end is compared, leaving the message free to begin with other text.
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromUtf8(c.motivo))) << e.what();
        }
    }
}

TEST(ListasReferencia, TheProgramCarriesTheRowsOfANewDatabase)
{
    upgradetest::UpgradeDb db;
    QStringList tabelas;
    for (const ListaReferencia& l : acesso::listasReferencia()) {
        tabelas << l.tabela;
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(l.tabela)), std::int64_t(l.linhas.size()))
            << l.tabela.toStdString();
    }
    // Without this check, an empty listasReferencia() would skip the loop and pass; the order
    // counts too.
    EXPECT_EQ(tabelas, (QStringList{"VINCULOS_DIRF", "VINCULO_RAIS", "CATEGORIA_TRABALHADOR", "MUNICIPIO", "CBO"}));
}
