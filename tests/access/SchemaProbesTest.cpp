// Column probes: a complete database is left alone; missing columns,
// constraints and indexes come back; a fatal failure stops the pass.

#include "SchemaUpgradeTestSupport.h"
#include "access/SchemaProbes.h"

#include <QSet>

using acesso::SchemaProbes;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

struct ProbeRun
{
    UpgradeDb db;
    UpgradeSink sink;
    TDm dm{&sink};
    QStringList statements;

    SchemaProbes probes()
    {
        return SchemaProbes(dm, &sink, [this](const QString& sql) { statements << sql; });
    }
};

} // namespace

TEST(SchemaProbes, ListNamesEveryObjectOnceAndDropsReplacedColumnsFirst)
{
    QSet<QString> seen;
    int setorDrop = -1, setorAdd = -1, vfAdd = -1, vfDrop = -1;
    const auto& list = SchemaProbes::probes();
    for (int i = 0; i < int(list.size()); ++i) {
        const auto& p = list[i];
        const QString key = QString::fromLatin1(p.table) + '.' + QString::fromLatin1(p.name);
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
        const QString st = QString::fromLatin1(p.statement);
        EXPECT_TRUE(st.contains(QString::fromLatin1(p.name))) << st.toStdString();
        if (key == "SETOR.COD_ORGAO") setorDrop = i;
        if (key == "SETOR.CD_ORGAO") setorAdd = i;
        if (key == "VINCULOS_FUNCIONARIO.DTA_ALTERACAOVF") vfAdd = i;
        if (key == "VINCULOS_FUNCIONARIO.DTA_ATERACAOVF") vfDrop = i;
    }
    EXPECT_LT(setorDrop, setorAdd);
    EXPECT_EQ(vfAdd + 1, vfDrop);
    EXPECT_EQ(SchemaProbes::oldestProbes().size(), 12u);
}

TEST(SchemaProbes, CompleteDatabaseRunsNoStatementAndKeepsItAltera)
{
    ProbeRun r;
    r.db.connect(r.dm);
    auto probes = r.probes();
    probes.cria_IT_ALTERA();
    EXPECT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_EQ(probes.CRIA_CAMPOS(true), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.statements.isEmpty()) << r.statements.join("\n").toStdString();
    EXPECT_TRUE(r.sink.texts.isEmpty());
    EXPECT_EQ(r.db.rows("SELECT COD_ALTERA, SQL_ALTERA FROM IT_ALTERA"), QStringList{"0001|<null>"});
}

TEST(SchemaProbes, MissingColumnsConstraintsAndIndexesComeBack)
{
    ProbeRun r;
    r.db.ddl("ALTER TABLE DEPENDENTES DROP TIPOCONTA");
    r.db.ddl("ALTER TABLE CARGOS DROP NR_LEI");
    r.db.ddl("ALTER TABLE PARAMS_SYSTEM DROP ASS1");
    r.db.ddl("ALTER TABLE SETOR DROP NUM_UNIDADEGESTORA");
    r.db.ddl("DROP INDEX IDX_FUNCIONARIO_CPF");
    r.db.ddl("DROP INDEX IDX_INTEGRAFOL540_COMP");
    r.db.ddl("ALTER TABLE ORGAO DROP CONSTRAINT FK_ORGAO_UG");
    r.db.ddl("ALTER TABLE ENTIDADE DROP MCIBB");
    r.db.ddl("ALTER TABLE FP_GERADA ADD STATUS CHAR(1)");
    r.db.ddl("ALTER TABLE MENSAGENS_CC ALTER MENSAGEM SET NOT NULL");
    r.db.ddl("ALTER TABLE ARQUIVOS_GERADOS DROP ORIGEM");  // a database from before a file named its payroll
    r.db.connect(r.dm);

    auto probes = r.probes();
    probes.cria_IT_ALTERA();
    ASSERT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty()) << r.sink.texts.join("\n").toStdString();

    const QStringList expected = {
        "ALTER TABLE ENTIDADE ADD  MCIBB VARCHAR(9)",
        "ALTER TABLE ORGAO ADD CONSTRAINT FK_ORGAO_UG FOREIGN KEY (CD_UG) REFERENCES UNIDADES_GESTORAS (CODIGO)",
        "ALTER TABLE PARAMS_SYSTEM ADD ASS1 VARCHAR(100)",
        "ALTER TABLE SETOR ADD NUM_UNIDADEGESTORA VARCHAR(6)",
        "ALTER TABLE DEPENDENTES ADD TIPOCONTA VARCHAR(2)",
        "ALTER TABLE FP_GERADA DROP STATUS",
        "CREATE INDEX IDX_FUNCIONARIO_CPF ON FUNCIONARIO (CPF)",
        "CREATE INDEX IDX_INTEGRAFOL540_COMP ON INTEGRAFOL540 (DTCOMPFPAG)",
        "ALTER TABLE CARGOS ADD NR_LEI VARCHAR(10)",
        "ALTER TABLE MENSAGENS_CC ALTER MENSAGEM DROP NOT NULL",
        "ALTER TABLE ARQUIVOS_GERADOS ADD ORIGEM VARCHAR(60)",
    };
    QStringList ran = r.statements;
    QStringList want = expected;
    ran.sort();
    want.sort();
    EXPECT_EQ(ran, want);

    EXPECT_TRUE(r.db.columnExists("DEPENDENTES", "TIPOCONTA"));
    EXPECT_TRUE(r.db.columnExists("CARGOS", "NR_LEI"));
    EXPECT_TRUE(r.db.columnExists("PARAMS_SYSTEM", "ASS1"));
    EXPECT_TRUE(r.db.columnExists("SETOR", "NUM_UNIDADEGESTORA"));
    EXPECT_TRUE(r.db.columnExists("ENTIDADE", "MCIBB"));
    EXPECT_TRUE(r.db.columnExists("ARQUIVOS_GERADOS", "ORIGEM"));
    EXPECT_FALSE(r.db.columnExists("FP_GERADA", "STATUS"));
    EXPECT_TRUE(r.db.indexExists("IDX_FUNCIONARIO_CPF"));
    EXPECT_TRUE(r.db.indexExists("IDX_INTEGRAFOL540_COMP"));
    EXPECT_TRUE(r.db.indexExists("FK_ORGAO_UG"));
    EXPECT_EQ(r.db.count("SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                         "'MENSAGENS_CC' AND RDB$FIELD_NAME = 'MENSAGEM'"),
              0);
    // The oldest probes keep their last statement in IT_ALTERA.
    EXPECT_EQ(r.db.rows("SELECT SQL_ALTERA FROM IT_ALTERA"), QStringList{"ALTER TABLE ENTIDADE ADD  MCIBB VARCHAR(9)"});

    r.statements.clear();
    EXPECT_EQ(probes.CRIA_CAMPOS(true), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.statements.isEmpty());
}

TEST(SchemaProbes, MissingTableIsToleratedInTheFirstPassAndEndsTheSecond)
{
    ProbeRun r;
    r.db.ddl("DROP TABLE TCE_PI_CODIGO_UGESTORAADM");
    r.db.ddl("ALTER TABLE USUARIONEW DROP CPF_USUARIO");            // a probe after the failing one
    r.db.ddl("ALTER TABLE SINDICATO DROP COD_SINDICAL");            // a probe before it
    r.db.connect(r.dm);

    auto probes = r.probes();
    EXPECT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty());
    EXPECT_TRUE(r.db.columnExists("USUARIONEW", "CPF_USUARIO"));
    r.db.ddl("ALTER TABLE USUARIONEW DROP CPF_USUARIO");
    r.db.ddl("ALTER TABLE SINDICATO DROP COD_SINDICAL");

    EXPECT_EQ(probes.CRIA_CAMPOS(true), UpgradeOutcome::Fatal);
    EXPECT_EQ(r.sink.texts, QStringList{"Campo ATIVO na Tabela TCE_PI_CODIGO_UGESTORAADM não foi criado, o sistema "
                                        "será fechado, contate o suporte"});
    EXPECT_TRUE(r.db.columnExists("SINDICATO", "COD_SINDICAL"));      // committed on its own before
    EXPECT_FALSE(r.db.columnExists("USUARIONEW", "CPF_USUARIO"));     // never reached
}

TEST(SchemaProbes, ReserveInstallationChangesNothingButItAltera)
{
    ProbeRun r;
    r.db.ddl("ALTER TABLE CARGOS DROP NR_LEI");
    r.db.exec("UPDATE PARAMS_SYSTEM SET INST_PRINCIPAL = 'N'");
    r.db.exec("INSERT INTO IT_ALTERA (COD_ALTERA) VALUES ('0002')");
    r.db.exec("DELETE FROM IT_ALTERA WHERE COD_ALTERA = '0001'");
    r.db.connect(r.dm);

    auto probes = r.probes();
    probes.cria_IT_ALTERA();
    EXPECT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_EQ(probes.CRIA_CAMPOS(true), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.statements.isEmpty());
    EXPECT_FALSE(r.db.columnExists("CARGOS", "NR_LEI"));
    EXPECT_EQ(r.db.rows("SELECT COD_ALTERA FROM IT_ALTERA"), QStringList{"0001"});
}

TEST(SchemaProbes, ItAlteraIsCreatedWhenMissing)
{
    ProbeRun r;
    r.db.ddl("DROP TABLE IT_ALTERA");
    r.db.connect(r.dm);
    r.probes().cria_IT_ALTERA();
    EXPECT_EQ(r.db.rows("SELECT COD_ALTERA, SQL_ALTERA FROM IT_ALTERA"), QStringList{"0001|<null>"});
}

TEST(SchemaProbes, OldAgreementColumnIsRenamedNotAdded)
{
    ProbeRun r;
    r.db.ddl("ALTER TABLE ENTIDADE ALTER COLUMN CONVBB TO CONVPAGBB");
    r.db.connect(r.dm);
    auto probes = r.probes();
    probes.cria_IT_ALTERA();
    ASSERT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_EQ(r.statements, QStringList{"ALTER TABLE ENTIDADE ALTER COLUMN CONVPAGBB TO CONVBB"});
    EXPECT_TRUE(r.db.columnExists("ENTIDADE", "CONVBB"));
    EXPECT_FALSE(r.db.columnExists("ENTIDADE", "CONVPAGBB"));
}

TEST(SchemaProbes, NarrowManagerColumnIsWidened)
{
    ProbeRun r;
    r.db.ddl("ALTER TABLE ENTIDADE DROP GESTOR");
    r.db.ddl("ALTER TABLE ENTIDADE ADD GESTOR VARCHAR(30)");
    r.db.connect(r.dm);
    auto probes = r.probes();
    ASSERT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Continue);
    EXPECT_EQ(r.statements, QStringList{"ALTER TABLE ENTIDADE ALTER COLUMN GESTOR TYPE VARCHAR(60)"});
    EXPECT_EQ(r.db.count("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                         "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'ENTIDADE' "
                         "AND RF.RDB$FIELD_NAME = 'GESTOR'"),
              60);
}

TEST(SchemaProbes, FailedDropIsAlwaysFatal)
{
    ProbeRun r;
    // A column the program drops, still used by a view: the drop cannot run. The
    // view is no code of ours, so it comes once the look let the database in.
    r.db.connect(r.dm);
    r.db.ddl("ALTER TABLE LOTACAO ADD ORGAO INTEGER");
    r.db.ddl("CREATE VIEW V_LOTA_ORGAO AS SELECT ORGAO FROM LOTACAO");
    auto probes = r.probes();
    EXPECT_EQ(probes.CRIA_CAMPOS(false), UpgradeOutcome::Fatal);
    EXPECT_EQ(r.sink.texts, QStringList{"Campo ORGAO na tabela LOTACAO não foi excluído, o sistema será fechado, "
                                        "contate o suporte"});
}
