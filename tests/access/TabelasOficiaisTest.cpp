// The official tax tables compiled into the program: read from the script a
// new database is made with, grouped in versions by validity, the same rows
// the new database holds.

#include "SchemaUpgradeTestSupport.h"
#include "access/TabelasOficiais.h"

using acesso::TabelasOficiais;
using acesso::VersaoOficial;
using acesso::lerTabelasOficiais;

TEST(TabelasOficiais, VersionsByValidityWithTheIncomeTaxBandsUnderTheirVersion)
{
    const TabelasOficiais t = lerTabelasOficiais(QStringLiteral(
        "/* duas tabelas */\n"
        "CREATE TABLE IRRF_REDUCAO (CODIGO INTEGER NOT NULL);\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER IRRF_REDUCAO_BI FOR IRRF_REDUCAO BEFORE INSERT AS BEGIN NEW.CODIGO = 1; END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, ANO_VIRG, MES_VIRG) VALUES (0.01, 1412.00, 7.50, '2024', '01');\n"
        "INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (7, '02', '2024', 189.59, 1903.98);\n"
        "INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, ANO_VIRG, MES_VIRG) VALUES (1412.01, 2666.68, 9, '2024', '01');\n"
        "INSERT INTO ITENS_IRRF (COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) VALUES (7, 0.01, 2259.20, 0, 0);\n"
        "SET GENERATOR GEN_PIRRF_ID TO 7;\n"
        "INSERT INTO CAD_SALARIO (DAT_VIRG, VALOR) VALUES ('2024-01-01', 1412.00);\n"));
    ASSERT_EQ(t.criacao.size(), 2);
    EXPECT_TRUE(t.criacao[1].startsWith("CREATE TRIGGER IRRF_REDUCAO_BI"));
    EXPECT_TRUE(t.criacao[1].endsWith("END"));
    ASSERT_EQ(t.versoes.size(), 3u);
    EXPECT_EQ(t.versoes[0].nomeAtualizacao(), "OFICIAL_INSS_202401");
    ASSERT_EQ(t.versoes[0].linhas.size(), 2u);
    EXPECT_EQ(t.versoes[0].linhas[1][1].toCurrency(), sys::Currency::fromCents(266668));
    // The version's key is the database's to give: the text's only ties the bands.
    EXPECT_EQ(t.versoes[1].nomeAtualizacao(), "OFICIAL_IRRF_202402");
    EXPECT_EQ(t.versoes[1].colunas, (QStringList{"MES_VIRG", "ANO_VIRG", "DED_DEP", "DEP_APON"}));
    EXPECT_EQ(t.versoes[1].colunasFaixas, (QStringList{"VALOR_MIN", "VALOR_MAX", "ALIQUOTA", "DEDUCAO"}));
    ASSERT_EQ(t.versoes[1].faixas.size(), 1u);
    EXPECT_EQ(t.versoes[2].nomeAtualizacao(), "OFICIAL_SAL_MINIMO_20240101");
    EXPECT_EQ(t.versoes[2].linhas[0][0].toDate(), QDate(2024, 1, 1));

    for (const char* errado : {"INSERT INTO ITENS_IRRF (COD_TAB, VALOR_MIN) VALUES (9, 1.00);",
                               "INSERT INTO CBO (ID_CBO, NOME) VALUES ('1', 'A');",
                               "INSERT INTO INSS_DESC_PREV (MINIMO, ANO_VIRG) VALUES (1.00, '2024');"})
        EXPECT_THROW(lerTabelasOficiais(QString::fromLatin1(errado)), std::runtime_error) << errado;
}

TEST(TabelasOficiais, TheProgramCarriesTheTablesOfANewDatabase)
{
    const TabelasOficiais& t = acesso::tabelasOficiais();
    QStringList nomes;
    for (const VersaoOficial& v : t.versoes)
        nomes << v.nomeAtualizacao();
    EXPECT_EQ(nomes, (QStringList{"OFICIAL_INSS_202401", "OFICIAL_INSS_202501", "OFICIAL_INSS_202601",
                                  "OFICIAL_IRRF_202402", "OFICIAL_IRRF_202505", "OFICIAL_IRRF_REDUCAO_202601",
                                  "OFICIAL_SAL_MINIMO_20240101", "OFICIAL_SAL_MINIMO_20250101",
                                  "OFICIAL_SAL_MINIMO_20260101", "OFICIAL_SAL_FAMILIA_202401",
                                  "OFICIAL_SAL_FAMILIA_202501", "OFICIAL_SAL_FAMILIA_202601"}));
    for (const QString& n : nomes)
        EXPECT_LE(n.size(), 30) << n.toStdString();   // ATUALIZA_DDL.NOME_ARQUIVO
    EXPECT_EQ(t.criacao.size(), 4);

    // A new database holds each version, row for row.
    upgradetest::UpgradeDb db;
    for (const VersaoOficial& v : t.versoes) {
        const bool irrf = v.tabela == QLatin1String("PIRRF");
        const QString onde = v.tabela == QLatin1String("CAD_SALARIO")
            ? QStringLiteral("DAT_VIRG = '%1-%2-%3'").arg(v.validade.left(4), v.validade.mid(4, 2), v.validade.mid(6))
            : QStringLiteral("ANO_VIRG || MES_VIRG = '%1'").arg(v.validade);
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(v.tabela, onde)),
                  std::int64_t(v.linhas.size()))
            << v.nomeAtualizacao().toStdString();
        if (irrf)
            EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM ITENS_IRRF I JOIN PIRRF P ON P.COD_TAB = I.COD_TAB "
                                              "WHERE P.ANO_VIRG || P.MES_VIRG = '%1'").arg(v.validade)),
                      5);
    }
    // The income-tax keys the script gives are where the generator stands: the next is the register's.
    EXPECT_EQ(db.count("SELECT GEN_ID(GEN_PIRRF_ID, 0) FROM RDB$DATABASE"), 2);
}
