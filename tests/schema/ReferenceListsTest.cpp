// A new database comes with the official reference lists the registers' required
// fields and searches read: DIRF classes, RAIS codes, SEFIP categories, Brazil's
// municipalities with their IBGE codes and states, and the CBO occupations.

#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

struct ListasDb
{
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;

    ListasDb()
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
    }
    QString um(const QString& sql)
    {
        const db::Value v = db::scalar(tx, sql);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }
    QStringList linhas(const QString& sql)
    {
        db::Query q(tx, sql);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < int(q.columns().size()); ++i)
                c << q.value(i).toString().trimmed();
            r << c.join(u'|');
        }
        return r;
    }
};

TEST(SchemaReferenceLists, CountsAndCodeFormsOfEveryList)
{
    ListasDb d;
    const struct
    {
        const char* tabela;
        const char* contagem;
        const char* malFormados;   // rows whose code is not of the form the programs expect
    } casos[] = {
        {"VINCULOS_DIRF", "5", "SELECT COUNT(*) FROM VINCULOS_DIRF WHERE ID_VINC_DIRF NOT SIMILAR TO '[0-9]{4}'"},
        {"VINCULO_RAIS", "19", "SELECT COUNT(*) FROM VINCULO_RAIS WHERE CODIGO NOT SIMILAR TO '[0-9]{2}'"},
        {"CATEGORIA_TRABALHADOR", "23", "SELECT COUNT(*) FROM CATEGORIA_TRABALHADOR WHERE CODIGO NOT BETWEEN 1 AND 26"},
        {"MUNICIPIO", "5570",
         "SELECT COUNT(*) FROM MUNICIPIO WHERE COD_IBGE NOT SIMILAR TO '[0-9]{7}' OR CHAR_LENGTH(COD_UF) <> 2"},
        {"CBO", "2666", "SELECT COUNT(*) FROM CBO WHERE ID_CBO NOT SIMILAR TO '[0-9]{6}' OR NOME IS NULL"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(d.um(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela))), c.contagem) << c.tabela;
        EXPECT_EQ(d.um(QString::fromLatin1(c.malFormados)), "0") << c.tabela;
    }
    // The municipalities of each state, as IBGE counts them; every code starts with its state's code.
    EXPECT_EQ(d.linhas("SELECT COD_UF, COUNT(*) FROM MUNICIPIO WHERE COD_UF IN ('CE', 'DF', 'MG', 'SP', 'RR') "
                       "GROUP BY COD_UF ORDER BY COD_UF"),
              (QStringList{"CE|184", "DF|1", "MG|853", "RR|15", "SP|645"}));
    EXPECT_EQ(d.um("SELECT COUNT(DISTINCT COD_UF) FROM MUNICIPIO"), "27");
    EXPECT_EQ(d.um("SELECT COUNT(*) FROM (SELECT LEFT(COD_IBGE, 2) UF FROM MUNICIPIO GROUP BY 1 "
                   "HAVING COUNT(DISTINCT COD_UF) > 1)"),
              "0");
}

TEST(SchemaReferenceLists, KnownRowsKeepTheirAccents)
{
    ListasDb d;
    EXPECT_EQ(d.linhas("SELECT COD_IBGE, NOME_MUNICIPIO, COD_UF FROM MUNICIPIO "
                       "WHERE COD_IBGE IN ('2304400', '3550308', '5300108', '2410306') ORDER BY COD_IBGE"),
              (QStringList{"2304400|FORTALEZA|CE", "2410306|SERRA CAIADA|RN", "3550308|SÃO PAULO|SP",
                           "5300108|BRASÍLIA|DF"}));
    EXPECT_EQ(d.um("SELECT OCTET_LENGTH(NOME_MUNICIPIO) FROM MUNICIPIO WHERE COD_IBGE = '3550308'"), "10");
    EXPECT_EQ(d.linhas("SELECT ID_CBO, NOME FROM CBO WHERE ID_CBO IN ('111250', '411010', '010105') ORDER BY ID_CBO"),
              (QStringList{"010105|OFICIAL GENERAL DA AERONÁUTICA", "111250|PREFEITO", "411010|ASSISTENTE ADMINISTRATIVO"}));
    EXPECT_EQ(d.linhas("SELECT CODIGO, ID_VINC_DIRF FROM VINCULOS_DIRF ORDER BY ID_VINC_DIRF"),
              (QStringList{"1|0561", "2|0588", "3|1889", "4|3533", "5|3562"}));
    EXPECT_EQ(d.um("SELECT DESCRICAO FROM VINCULOS_DIRF WHERE ID_VINC_DIRF = '0561'"),
              "RENDIMENTO DO TRABALHO ASSALARIADO NO PAÍS E AUSENTE NO EXTERIOR A SERVIÇO DO PAÍS");
    EXPECT_EQ(d.um("SELECT NOME FROM VINCULO_RAIS WHERE CODIGO = '30'"),
              "SERVIDOR REGIDO PELO REGIME JURÍDICO ÚNICO (FEDERAL, ESTADUAL E MUNICIPAL) E MILITAR, VINCULADO A "
              "REGIME PRÓPRIO DE PREVIDÊNCIA");
    EXPECT_EQ(d.linhas("SELECT CODIGO, DESCRICAO FROM CATEGORIA_TRABALHADOR WHERE CODIGO IN (1, 12, 19) ORDER BY 1"),
              (QStringList{"1|EMPREGADO", "12|DEMAIS AGENTES PÚBLICOS", "19|AGENTE POLÍTICO"}));
    // A new DIRF class takes the next key.
    d.tx.execute("INSERT INTO VINCULOS_DIRF (ID_VINC_DIRF, DESCRICAO) VALUES ('5936', 'DECISÃO DA JUSTIÇA DO TRABALHO')");
    EXPECT_EQ(d.um("SELECT CODIGO FROM VINCULOS_DIRF WHERE ID_VINC_DIRF = '5936'"), "6");
}

} // namespace
