// The whole upkeep in the login's order: first pass, scripts, second pass, named steps.

#include "SchemaUpgradeTestSupport.h"
#include "access/SchemaUpgrade.h"

#include <QFile>
#include <QTemporaryDir>

using acesso::SchemaUpgrade;
using acesso::UpgradeContext;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

struct UpkeepRun
{
    UpgradeDb db;
    UpgradeSink sink;
    QTemporaryDir scripts;
    QStringList statements;

    UpgradeContext context(bool entitled)
    {
        UpgradeContext c;
        c.messages = &sink;
        c.scriptFolder = scripts.path();
        c.mayApplyScripts = [entitled] { return entitled; };
        c.endOtherInstances = [](MessageSink*) {};
        c.onStatement = [this](const QString& sql) { statements << sql; };
        return c;
    }
    void script(const QString& name, const QByteArray& text)
    {
        QFile f(scripts.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

TEST(SchemaUpgrade, TableMadeByAScriptGetsItsColumnsAtTheNextLogin)
{
    UpkeepRun r;
    r.db.ddl("DROP TABLE TCE_PI_CODIGO_UGESTORAADM");
    r.script("001_ugestora.txt", "CREATE TABLE TCE_PI_CODIGO_UGESTORAADM (CODIGO INTEGER NOT NULL PRIMARY KEY)^\n");

    {
        TDm dm(&r.sink);
        r.db.connect(dm);
        EXPECT_EQ(SchemaUpgrade::run(dm, r.context(true)), UpgradeOutcome::EndProgram);
    }
    EXPECT_TRUE(r.db.tableExists("TCE_PI_CODIGO_UGESTORAADM"));
    EXPECT_FALSE(r.db.columnExists("TCE_PI_CODIGO_UGESTORAADM", "ATIVO"));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO LIKE 'UPD%'"), 0);   // steps not reached

    r.sink.texts.clear();
    {
        TDm dm(&r.sink);
        r.db.connect(dm);
        EXPECT_EQ(SchemaUpgrade::run(dm, r.context(true)), UpgradeOutcome::Continue);
    }
    EXPECT_TRUE(r.db.columnExists("TCE_PI_CODIGO_UGESTORAADM", "ATIVO"));
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ADD_PM13'"), 1);
}

TEST(SchemaUpgrade, WithoutTheScriptsTheMissingTableEndsTheSecondPass)
{
    UpkeepRun r;
    r.db.ddl("DROP TABLE TCE_PI_CODIGO_UGESTORAADM");
    r.script("001_ugestora.txt", "CREATE TABLE TCE_PI_CODIGO_UGESTORAADM (CODIGO INTEGER NOT NULL PRIMARY KEY)^\n");
    TDm dm(&r.sink);
    r.db.connect(dm);
    EXPECT_FALSE(SchemaUpgrade::loginStep(r.context(true))(dm, false));
    EXPECT_EQ(r.sink.texts, QStringList{"Campo ATIVO na Tabela TCE_PI_CODIGO_UGESTORAADM não foi criado, o sistema "
                                        "será fechado, contate o suporte"});
    EXPECT_FALSE(r.db.tableExists("TCE_PI_CODIGO_UGESTORAADM"));
}

TEST(SchemaUpgrade, SecondLoginOnAnUpToDateDatabaseRunsNothing)
{
    UpkeepRun r;
    {
        TDm dm(&r.sink);
        r.db.connect(dm);
        EXPECT_TRUE(SchemaUpgrade::loginStep(r.context(true))(dm, true));
    }
    r.statements.clear();
    TDm dm(&r.sink);
    r.db.connect(dm);
    EXPECT_TRUE(SchemaUpgrade::loginStep(r.context(true))(dm, true));
    EXPECT_TRUE(r.statements.isEmpty()) << r.statements.join("\n").toStdString();
    EXPECT_TRUE(r.sink.texts.isEmpty());
}

TEST(SchemaUpgrade, ScriptMayChangeATableTheFirstPassChanged)
{
    UpkeepRun r;
    r.db.ddl("ALTER TABLE PARAMS_SYSTEM DROP ASS1");
    r.db.ddl("ALTER TABLE FP_GERADA ADD STATUS CHAR(1)");
    r.script("001_params.txt", "ALTER TABLE PARAMS_SYSTEM ADD NOVA_OPCAO INTEGER^\n"
                               "CREATE INDEX IDX_FP_GERADA_TESTE ON FP_GERADA (CD_ORGAO)^\n"
                               "UPDATE PARAMS_SYSTEM SET NOVA_OPCAO = 1^\n");
    TDm dm(&r.sink);
    r.db.connect(dm);
    EXPECT_EQ(SchemaUpgrade::run(dm, r.context(true)), UpgradeOutcome::EndProgram) << r.sink.texts.join("\n").toStdString();
    EXPECT_TRUE(r.db.columnExists("PARAMS_SYSTEM", "ASS1"));
    EXPECT_EQ(r.db.count("SELECT NOVA_OPCAO FROM PARAMS_SYSTEM"), 1);
    EXPECT_TRUE(r.db.indexExists("IDX_FP_GERADA_TESTE"));
}
