// The views and procedures reports read reach an older database through the
// login's upkeep: what it lacks is created, what it has is kept, a second login
// runs nothing, and a failure is told without ending the program.

#include "SchemaUpgradeTestSupport.h"
#include "access/SchemaUpgrade.h"

#include "platform/db/ScriptRunner.h"

#include <QFile>
#include <QTemporaryDir>

using acesso::SchemaUpgrade;
using acesso::UpgradeContext;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

// Dependants before what they read.
const char* const kViews[] = {"VIEW_GPS", "VIEW_GPM", "SAL_LIQUIDO", "SAL_BRUTO", "TOTAIS_FOLHA", "VIEW_DADOS_GPS",
                              "VIEW_DADOS_GPM", "VIEW_DADOS_GPM13", "FOLHA_CONTRIBUICOES", "FOLHA_SOMAS_CONTRIBUICAO",
                              "SALARIO_BASE", "VINC_FUNC_FOLHA", "FOLHA_LINHA_VINCULO", "REMUNERACAO",
                              "EVENTOS_DUPLICADOS_FOLHA"};
const char* const kProcedures[] = {"CALCULA_IDADE", "PROCED_COMPARA_COMP", "TIPOS_CONTRIBUICAO_GPS",
                                   "TIPOS_CONTRIBUICAO_GPM"};
const char* const kIndexes[] = {"IDX_FOLHA_PROV_COMP", "IDX_FOLHA_MAT_COMP_DESC"};

struct Upkeep
{
    UpgradeDb db;
    UpgradeSink sink;
    QTemporaryDir scripts;
    QStringList statements;

    // The database as it was before these objects existed (but `keep`).
    void withoutReportObjects(const char* keep = "")
    {
        for (const char* v : kViews)
            if (qstrcmp(v, keep) != 0)
                db.ddl(QStringLiteral("DROP VIEW %1").arg(QLatin1String(v)));
        for (const char* p : kProcedures)
            db.ddl(QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(p)));
        for (const char* i : kIndexes)
            db.ddl(QStringLiteral("DROP INDEX %1").arg(QLatin1String(i)));
    }

    UpgradeOutcome login()
    {
        UpgradeContext c;
        c.messages = &sink;
        c.scriptFolder = scripts.path();
        c.mayApplyScripts = [] { return false; };
        c.endOtherInstances = [](MessageSink*) {};
        c.onStatement = [this](const QString& sql) { statements << sql; };
        TDm dm(&sink);
        db.connect(dm);
        return SchemaUpgrade::run(dm, c);
    }

    bool view(const char* name)
    {
        return db.count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N AND RDB$VIEW_BLR IS NOT NULL",
                        {{"N", QString::fromLatin1(name)}})
            == 1;
    }
    bool procedure(const char* name)
    {
        return db.count("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N",
                        {{"N", QString::fromLatin1(name)}})
            == 1;
    }
    std::int64_t recorded()
    {
        return db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ADD_VIEWS_RELATORIOS'");
    }
};

} // namespace

TEST(ReportViewsUpgrade, AnOlderDatabaseGetsThemAndASecondLoginChangesNothing)
{
    Upkeep u;
    u.withoutReportObjects();
    EXPECT_FALSE(u.view("VIEW_DADOS_GPS"));

    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.sink.texts.isEmpty()) << u.sink.texts.join("\n").toStdString();
    for (const char* v : kViews)
        EXPECT_TRUE(u.view(v)) << v;
    for (const char* p : kProcedures)
        EXPECT_TRUE(u.procedure(p)) << p;
    for (const char* i : kIndexes)
        EXPECT_TRUE(u.db.indexExists(QString::fromLatin1(i))) << i;
    EXPECT_EQ(u.recorded(), 1);
    // They work: a person born on 29 February 2000 is 1 on 1 March 2001.
    EXPECT_EQ(u.db.scalar("SELECT IDADE FROM CALCULA_IDADE('2000-02-29', '2001-03-01')").toInt(), 1);
    EXPECT_EQ(u.db.count("SELECT COUNT(*) FROM VIEW_GPM"), 0);

    u.statements.clear();
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.statements.isEmpty()) << u.statements.join("\n").toStdString();
    EXPECT_EQ(u.recorded(), 1);
}

// An object of ours the database already has is kept as it is (one of another
// definition never gets this far: the look refuses the database).
TEST(ReportViewsUpgrade, AnObjectOfOursTheDatabaseHasIsKept)
{
    Upkeep u;
    u.withoutReportObjects("SALARIO_BASE");
    const auto fonte = [&u] {
        return u.db.scalar("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SALARIO_BASE'")
            .toString();
    };
    const QString antes = fonte();
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.view("VINC_FUNC_FOLHA"));
    EXPECT_EQ(fonte(), antes);
    for (const QString& s : u.statements)
        EXPECT_FALSE(s.contains("VIEW SALARIO_BASE")) << s.toStdString();
}

TEST(ReportViewsUpgrade, AFailureIsToldAndTriedAgainAtTheNextLogin)
{
    Upkeep u;
    u.withoutReportObjects();
    // Something else under the name of a view another is built on.
    u.db.ddl("CREATE TABLE FOLHA_LINHA_VINCULO (X INTEGER)");
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    ASSERT_EQ(u.sink.texts.size(), 1);
    EXPECT_TRUE(u.sink.texts.front().startsWith("Não foi possível criar no banco de dados os objetos lidos pelos "
                                                "relatórios ("))
        << u.sink.texts.front().toStdString();
    EXPECT_TRUE(u.sink.texts.front().contains("VINC_FUNC_FOLHA"));
    EXPECT_FALSE(u.view("VINC_FUNC_FOLHA"));
    EXPECT_EQ(u.recorded(), 0);

    u.db.ddl("DROP TABLE FOLHA_LINHA_VINCULO");
    u.sink.texts.clear();
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.sink.texts.isEmpty()) << u.sink.texts.join("\n").toStdString();
    EXPECT_TRUE(u.view("VINC_FUNC_FOLHA"));
    EXPECT_TRUE(u.view("VIEW_GPS"));
    EXPECT_EQ(u.recorded(), 1);
}

TEST(ReportViewsUpgrade, TheBondTotalsOfAnOlderDatabaseGainTheContributionColumns)
{
    Upkeep u;
    // The totals as an older database has them, their readers built on them: the
    // definitions of the schema's history, made as the database creation made them
    // (isql's connection, without a character set).
    u.db.ddl("DROP VIEW SAL_LIQUIDO");
    u.db.ddl("DROP VIEW SAL_BRUTO");
    u.db.ddl("DROP VIEW TOTAIS_FOLHA");
    {
        QFile antigas(QStringLiteral(ZZ_SOURCE_DIR "/schema/history/80_totais_folha_f207ecf7.sql"));
        ASSERT_TRUE(antigas.open(QIODevice::ReadOnly));
        db::ConnectParams comoIsql = upgradetest::paramsOf(u.db.files.mainPath());
        comoIsql.charset = QStringLiteral("NONE");
        db::Attachment att = db::Attachment::attach(comoIsql);
        db::ScriptRunner(att).run(QString::fromUtf8(antigas.readAll()));
        att.detach();
    }
    const auto colunas = [&u] {
        return u.db.count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'TOTAIS_FOLHA' AND "
                          "RDB$FIELD_NAME IN ('BASE_INSS', 'BASE_PM', 'INSS', 'PM', 'IRRF')");
    };
    const auto gravado = [&u] {
        return u.db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ALTER_TOTAIS_FOLHA'");
    };
    EXPECT_EQ(colunas(), 0);
    EXPECT_TRUE(u.view("SAL_LIQUIDO"));
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.sink.texts.isEmpty()) << u.sink.texts.join("\n").toStdString();
    EXPECT_EQ(colunas(), 5);
    EXPECT_EQ(gravado(), 1);
    EXPECT_TRUE(u.view("SAL_BRUTO"));
    EXPECT_TRUE(u.view("SAL_LIQUIDO"));
    EXPECT_EQ(u.db.count("SELECT COUNT(*) FROM SAL_BRUTO"), 0);
    EXPECT_EQ(u.db.count("SELECT COUNT(*) FROM TOTAIS_FOLHA WHERE BASE_INSS > 0 OR IRRF > 0"), 0);

    u.statements.clear();
    EXPECT_EQ(u.login(), UpgradeOutcome::Continue);
    EXPECT_TRUE(u.statements.isEmpty()) << u.statements.join("\n").toStdString();
}
