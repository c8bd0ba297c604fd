// The look's rule on code: a database is ours only when every code object it
// carries is one this system creates (schema/ and the login's upkeep, digested
// when the program is built). Our own databases, fresh or brought up to date
// from the oldest the upkeep meets, open; a file with one object more, or one
// of ours changed, is refused naming that object.

#include "AccessTestSupport.h"
#include "SchemaUpgradeTestSupport.h"
#include "access/AuditTriggers.h"
#include "access/SchemaUpgrade.h"
#include "data/AddLogTriggers.h"
#include "data/OwnCode.h"
#include "data/OwnDatabase.h"
#include "data/TDm.h"

#include "platform/db/ScriptRunner.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace owncodetest {

using data::DatabaseRole;

std::vector<data::CodeObject> foreignIn(const QString& path)
{
    db::ConnectParams p = accesstest::paramsFor(path);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    std::vector<data::CodeObject> found = data::foreignCode(att);
    att.detach();
    return found;
}

QStringList named(const std::vector<data::CodeObject>& objects)
{
    QStringList out;
    for (const data::CodeObject& o : objects)
        out << data::codeKindName(o.kind) + QLatin1Char(' ') + o.name;
    return out;
}

// Dependants before what they read: the report objects the upkeep creates.
const char* const kReportViews[] = {"VIEW_GPS", "VIEW_GPM", "SAL_LIQUIDO", "SAL_BRUTO", "TOTAIS_FOLHA",
                                    "VIEW_DADOS_GPS", "VIEW_DADOS_GPM", "VIEW_DADOS_GPM13", "FOLHA_CONTRIBUICOES",
                                    "FOLHA_SOMAS_CONTRIBUICAO", "SALARIO_BASE", "VINC_FUNC_FOLHA",
                                    "FOLHA_LINHA_VINCULO", "REMUNERACAO", "EVENTOS_DUPLICADOS_FOLHA"};
const char* const kReportProcedures[] = {"CALCULA_IDADE", "PROCED_COMPARA_COMP", "TIPOS_CONTRIBUICAO_GPS",
                                         "TIPOS_CONTRIBUICAO_GPM"};

// Drops what the upkeep creates: the report views and procedures.
void withoutReportObjects(upgradetest::UpgradeDb& db)
{
    for (const char* v : kReportViews)
        db.ddl(QStringLiteral("DROP VIEW %1").arg(QLatin1String(v)));
    for (const char* p : kReportProcedures)
        db.ddl(QStringLiteral("DROP PROCEDURE %1").arg(QLatin1String(p)));
}

// A login's upkeep on the database, as the login runs it.
void upkeep(upgradetest::UpgradeDb& db)
{
    upgradetest::UpgradeSink sink;
    TDm dm(&sink);
    ASSERT_NO_THROW(db.connect(dm));
    acesso::UpgradeContext c;
    c.messages = &sink;
    QTemporaryDir scripts;
    c.scriptFolder = scripts.path();
    c.mayApplyScripts = [] { return false; };
    c.endOtherInstances = [](MessageSink*) {};
    ASSERT_EQ(acesso::SchemaUpgrade::run(dm, c), acesso::UpgradeOutcome::Continue) << sink.texts.join("\n").toStdString();
    acesso::activateAuditTriggers(dm);
    dm.disconnectAll();
}

} // namespace owncodetest

using namespace owncodetest;

TEST(OwnCode, TheNormalFormFoldsLayoutCommentsAndWordCaseButNeverALiteral)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"AS BEGIN\n  NEW.X = 1;\nEND", "as begin new.x=1; end", false},   // '=' keeps its blanks apart
        {"AS BEGIN\n  NEW.X = 1;\nEND", "as   begin\tnew.x = 1 ;  end", true},
        {"CHECK (A IN ('S', 'N'))", "CHECK(A IN('S','N'))", true},
        {"CHECK (A IN ('S', 'N'))", "CHECK (A IN ('s', 'N'))", false},
        {"SELECT 'a  b' FROM T", "SELECT 'a b' FROM T", false},
        {"SELECT \"Nome\" FROM T", "SELECT \"NOME\" FROM T", false},
        {"SELECT 1 -- note\nFROM T", "SELECT 1 FROM T", true},
        {"SELECT 1 /* note */ FROM T", "select 1 from t", true},
        {"SELECT '--x' FROM T", "SELECT FROM T", false},
        {"SELECT 1 --x\n- 2 FROM T", "SELECT 1 - 2 FROM T", true},
        {"SELECT 1 --x - 2 FROM T", "SELECT 1 - 2 FROM T", false},
        {"SELECT q'{it's}' FROM T", "SELECT Q'{it's}' FROM T", true},
        {"SELECT q'{It's}' FROM T", "SELECT q'{it's}' FROM T", false},
        {"SELECT 'it''s' FROM T", "SELECT 'IT''S' FROM T", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data::normalisedSource(QString::fromUtf8(c.a)) == data::normalisedSource(QString::fromUtf8(c.b)),
                  c.equal)
            << c.a << " | " << c.b << " -> " << data::normalisedSource(QString::fromUtf8(c.a)).toStdString() << " | "
            << data::normalisedSource(QString::fromUtf8(c.b)).toStdString();
}

TEST(OwnCode, FreshDatabasesOfEveryKindCarryOnlyOurCodeAndOpen)
{
    testsupport::TestDatabase files(true);
    for (const QString& path : {files.mainPath(), files.auditPath(), files.simPath(), files.anexo27Path()})
        EXPECT_EQ(named(foreignIn(path)), QStringList()) << path.toStdString();
    TDm dm;
    EXPECT_NO_THROW(dm.connectMain(accesstest::paramsFor(files.mainPath())));
    EXPECT_NO_THROW(dm.connectAudit(accesstest::paramsFor(files.auditPath())));
    EXPECT_NO_THROW(dm.connectAnexo27(accesstest::paramsFor(files.anexo27Path())));
    dm.disconnectAll();
}

// The oldest main database the login's upkeep meets: without the objects the
// upkeep creates, its audit triggers switched off and no step recorded. After
// the upkeep every object it made is ours, and the database opens again.
TEST(OwnCode, TheOldestDatabaseTheUpkeepMeetsOpensBeforeAndAfterIt)
{
    upgradetest::UpgradeDb db;
    withoutReportObjects(db);
    db.ddl("DROP TRIGGER LOG_FAP_COMPETENCIA");
    if (db.tableExists("TEMPO_SERVICO"))
        db.ddl("DROP TABLE TEMPO_SERVICO");
    for (const acesso::AuditTriggerDef& d : acesso::auditTriggerDefs())
        db.ddl(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(d.trigger)));
    db.exec("DELETE FROM ATUALIZA_DDL");
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());

    upkeep(db);
    // The upkeep did make them all again.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('LOG_FAP_COMPETENCIA', "
                       "'TEMPO_SERVICO_BI', 'TIPOS_FOLHA_BU0') OR (RDB$TRIGGER_NAME STARTING WITH 'LOG_' AND "
                       "RDB$TRIGGER_INACTIVE = 0 AND RDB$TRIGGER_NAME IN ('LOG_FOLHA', 'LOG_FUNCIONARIO', "
                       "'LOG_PROVENTOS', 'LOG_VINCULOS_FUNCIONARIO'))"),
              7);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TOTAIS_FOLHA'"), 1);
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());
    TDm again;
    EXPECT_NO_THROW(db.connect(again));
}

// A column the schema probes add with a check (PROVENTOS.AC_PMSS), as a database
// made before it gets it from the upkeep: the check is ours. The audit trigger
// the ADD_LOG procedure then writes lists the table's columns in their order, the
// added one last, so it is not one a fresh database has; the look writes it again
// with the program's text and the database opens.
TEST(OwnCode, AColumnTheProbesAddWithACheckIsOurs)
{
    upgradetest::UpgradeDb db;
    withoutReportObjects(db);
    db.ddl("DROP TRIGGER LOG_PROVENTOS");
    db.ddl("ALTER TABLE PROVENTOS DROP AC_PMSS");
    ASSERT_FALSE(db.columnExists("PROVENTOS", "AC_PMSS"));
    upkeep(db);
    EXPECT_TRUE(db.columnExists("PROVENTOS", "AC_PMSS"));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'PROVENTOS' AND "
                       "RDB$SYSTEM_FLAG = 3"),
              2);
    std::vector<data::CodeObject> checks;
    for (const data::CodeObject& o : foreignIn(db.files.mainPath()))
        if (o.kind == data::CodeKind::Constraint)
            checks.push_back(o);
    EXPECT_EQ(named(checks), QStringList());
    TDm dm;
    EXPECT_NO_THROW(db.connect(dm));
}

// The yearly income-tax procedure as the schema made it before the thirteenth of a
// rescission counted (schema/history, run as the database creation ran it): the
// database opens, and the login's upkeep brings the procedure to the one the
// program ships, once.
TEST(OwnCode, TheIncomeTaxProcedureOfTheSchemaBeforeOpensAndTheUpkeepBringsItUpToDate)
{
    upgradetest::UpgradeDb db;
    const auto fonte = [&db] {
        return data::normalisedSource(
            db.scalar("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'DADOS_IRRF'")
                .toString());
    };
    const QString atual = fonte();
    ASSERT_TRUE(atual.contains(QStringLiteral("MES_RESC")));
    {
        QFile anterior(QStringLiteral(ZZ_SOURCE_DIR "/schema/history/14_dados_irrf_45f2edb1.sql"));
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        db::ConnectParams comoIsql = upgradetest::paramsOf(db.files.mainPath());
        comoIsql.charset = QStringLiteral("NONE");
        db::Attachment att = db::Attachment::attach(comoIsql);
        db::ScriptRunner(att).run(QString::fromUtf8(anterior.readAll()));
        att.detach();
    }
    ASSERT_NE(fonte(), atual);
    ASSERT_FALSE(fonte().contains(QStringLiteral("MES_RESC")));
    db.exec("DELETE FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ALTER_DADOS_IRRF'");
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());

    upkeep(db);
    EXPECT_EQ(fonte(), atual);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_ALTER_DADOS_IRRF'"), 1);
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());
    TDm again;
    EXPECT_NO_THROW(db.connect(again));
}

// The table-logging procedure as every database made before it refused names
// that are not plain had it (schema/history, run as the database creation ran
// it), on the oldest database the upkeep meets with two of its audit triggers
// missing: the database opens, the upkeep brings ADD_LOG to the one the program
// ships, once, before it runs it, and the triggers are made.
TEST(OwnCode, TheTableLoggingProcedureOfTheSchemaBeforeOpensAndTheUpkeepBringsItUpToDate)
{
    upgradetest::UpgradeDb db;
    const auto fonte = [&db] {
        return data::normalisedSource(
            db.scalar("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'ADD_LOG'").toString());
    };
    // (The accented letters of its messages are not compared: the source a database
    // made by isql keeps of them is not the text the program writes.)
    const QString coluna = QStringLiteral("'Nome de coluna inv");
    ASSERT_TRUE(fonte().contains(coluna));
    withoutReportObjects(db);
    for (const char* t : {"LOG_FONTE", "LOG_ORGAO"})
        if (db.count(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'").arg(t)) == 1)
            db.ddl(QStringLiteral("DROP TRIGGER %1").arg(t));
    db.ddl("DROP PROCEDURE ADD_LOG");   // the file makes it with a plain CREATE
    {
        QFile anterior(QStringLiteral(ZZ_SOURCE_DIR "/schema/history/02_add_log_aae46329.sql"));
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        db::ConnectParams comoIsql = upgradetest::paramsOf(db.files.mainPath());
        comoIsql.charset = QStringLiteral("NONE");
        db::Attachment att = db::Attachment::attach(comoIsql);
        db::ScriptRunner(att).run(QString::fromUtf8(anterior.readAll()));
        att.detach();
    }
    ASSERT_FALSE(fonte().contains(coluna));
    db.exec("DELETE FROM ATUALIZA_DDL");
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());

    upkeep(db);
    EXPECT_TRUE(fonte().contains(coluna));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO IN ('UPD_ALTER_ADD_LOG', 'ADD_LOG')"), 2);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('LOG_FONTE', 'LOG_ORGAO') "
                       "AND RDB$TRIGGER_INACTIVE = 0"),
              2);
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());
    TDm again;
    EXPECT_NO_THROW(db.connect(again));
}

// The audit trigger ADD_LOG makes, as a database made by an older schema has it:
// its table gained a column after the trigger was made, so the trigger lists the
// columns in another order than a fresh database's. The database opens, and the
// trigger is then, text and compiled form, what ADD_LOG makes there; the look
// wrote it again with the program's own text.
struct LogTriggerDb
{
    upgradetest::UpgradeDb db;

    // LOG_FONTE made by ADD_LOG after FONTES_SAGRESPI moved to the end of FONTE.
    LogTriggerDb()
    {
        if (db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FONTE'") == 1)
            db.ddl("DROP TRIGGER LOG_FONTE");
        db.ddl("ALTER TABLE FONTE DROP FONTES_SAGRESPI");
        db.ddl("ALTER TABLE FONTE ADD FONTES_SAGRESPI VARCHAR(1)");
        db.exec("EXECUTE PROCEDURE ADD_LOG('FONTE')");
    }
    QString source()
    {
        return db.scalar("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FONTE'").toString();
    }
    QByteArray blr()
    {
        return db.scalar("SELECT RDB$TRIGGER_BLR FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FONTE'").toBytes();
    }
};

TEST(OwnCode, AnAuditTriggerOfAddLogOverTheColumnsInAnotherOrderOpensAndIsWhatAddLogMakes)
{
    LogTriggerDb l;
    const QString source = l.source();
    const QByteArray blr = l.blr();
    ASSERT_TRUE(data::normalisedSource(source).endsWith(
        QStringLiteral("'FONTES_SAGRESPI',COALESCE(CAST(NEW.FONTES_SAGRESPI AS VARCHAR(2046)),''),COALESCE(CAST(OLD."
                       "FONTES_SAGRESPI AS VARCHAR(2046)),''),NULL,NULL);EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER(:I);"
                       "END")));
    // No fresh database has it.
    ASSERT_EQ(named(foreignIn(l.db.files.mainPath())), QStringList{QStringLiteral("gatilho LOG_FONTE")});

    TDm dm;
    ASSERT_NO_THROW(l.db.connect(dm));
    dm.disconnectAll();
    EXPECT_EQ(l.source(), source);
    EXPECT_EQ(l.blr(), blr);
    // Written again at every look, as ADD_LOG writes it: switched on.
    l.db.ddl("ALTER TRIGGER LOG_FONTE INACTIVE");
    TDm again;
    ASSERT_NO_THROW(l.db.connect(again));
    again.disconnectAll();
    EXPECT_EQ(l.db.count("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FONTE'"), 0);
    EXPECT_EQ(l.blr(), blr);
}

// A trigger named as ADD_LOG names them whose text is not one ADD_LOG makes:
// refused by name, and left as it was.
TEST(OwnCode, AnAuditTriggerWithATextAddLogDoesNotMakeIsRefusedByName)
{
    const QString tail = QStringLiteral(" EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER(:I); END");
    struct Case
    {
        const char* name;
        std::function<QString(const QString&)> change;
    };
    const std::vector<Case> cases{
        {"one statement more",
         [&](const QString& s) {
             return QString(s).replace(tail, QStringLiteral(" EXECUTE STATEMENT 'DELETE FROM LOG_DATA';") + tail);
         }},
        {"a column twice",
         [&](const QString& s) {
             return QString(s).replace(tail,
                                       QStringLiteral(" IF (NEW.NOME IS DISTINCT FROM OLD.NOME) THEN EXECUTE PROCEDURE "
                                                      "LOG_INSERT_DATA(:I, 'NOME', COALESCE(CAST(NEW.NOME AS "
                                                      "VARCHAR(2046)), ''), COALESCE(CAST(OLD.NOME AS VARCHAR(2046)), "
                                                      "''), NULL, NULL);")
                                           + tail);
         }},
        {"another key", [](const QString& s) { return QString(s).replace(QStringLiteral("NEW.CODIGO AS VARCHAR(50)"),
                                                                          QStringLiteral("NEW.NOME AS VARCHAR(50)")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogTriggerDb l;
        const QString changed = c.change(l.source());
        ASSERT_NE(changed, l.source());
        l.db.ddl(QStringLiteral("CREATE OR ALTER TRIGGER LOG_FONTE FOR FONTE ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                                "POSITION 0 ")
                 + changed);
        TDm dm;
        try {
            l.db.connect(dm);
            ADD_FAILURE() << "opened";
        } catch (const data::ForeignCodeDatabase& e) {
            EXPECT_EQ(e.objectsText(), QStringLiteral("gatilho LOG_FONTE"));
        }
        EXPECT_FALSE(dm.isMainConnected());
        EXPECT_EQ(data::normalisedSource(l.source()), data::normalisedSource(changed));
    }
}

// One object more, or one of ours changed, in a database of ours: refused,
// naming it, and nothing of it runs.
TEST(OwnCode, AnObjectThisSystemDidNotCreateOrChangedIsRefusedByName)
{
    struct Case
    {
        const char* name;
        QStringList statements;
        QString object;
    };
    const std::vector<Case> cases{
        {"a procedure of ours with another body",
         {"CREATE OR ALTER PROCEDURE SET_CONTEXT_USER (USER_ID VARCHAR(50)) AS BEGIN "
          "RDB$SET_CONTEXT('USER_SESSION', 'User_ID', 'outro'); END"},
         "procedimento SET_CONTEXT_USER"},
        {"a view of ours with another query",
         {"CREATE OR ALTER VIEW SALARIO_BASE (MATRICULA, SALARIO_BASE) AS SELECT MATRICULA, SALARIO_BASE "
          "FROM VINCULOS_FUNCIONARIO"},
         "visão SALARIO_BASE"},
        {"a connect trigger", {"CREATE TRIGGER AO_CONECTAR ACTIVE ON CONNECT AS BEGIN END"}, "gatilho AO_CONECTAR"},
        {"a DDL trigger", {"CREATE TRIGGER AO_CRIAR ACTIVE BEFORE ANY DDL STATEMENT AS BEGIN END"},
         "gatilho AO_CRIAR"},
        {"a table trigger of ours with another body",
         {"CREATE OR ALTER TRIGGER LOG_FAP_COMPETENCIA ACTIVE AFTER INSERT OR UPDATE OR DELETE ON FAP_COMPETENCIA "
          "AS BEGIN END"},
         "gatilho LOG_FAP_COMPETENCIA"},
        {"a function", {"CREATE FUNCTION DOBRO (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END"},
         "função DOBRO"},
        {"a package",
         {"CREATE PACKAGE PCT AS BEGIN FUNCTION F RETURNS INTEGER; END",
          "CREATE PACKAGE BODY PCT AS BEGIN FUNCTION F RETURNS INTEGER AS BEGIN RETURN 1; END END"},
         "pacote PCT"},
        {"a computed column", {"ALTER TABLE FONTE ADD DOBRO COMPUTED BY (CODIGO * 2)"}, "coluna calculada FONTE.DOBRO"},
        {"a check constraint", {"ALTER TABLE FONTE ADD CONSTRAINT CK_FONTE CHECK (CODIGO >= 0)"},
         "restrição CK_FONTE"},
        {"a domain with a check", {"CREATE DOMAIN D_POSITIVO AS INTEGER CHECK (VALUE > 0)"}, "domínio D_POSITIVO"},
        {"an external function",
         {"DECLARE EXTERNAL FUNCTION RAIZ DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE ENTRY_POINT 'IB_UDF_sqrt' "
          "MODULE_NAME 'ib_udf'"},
         "função externa RAIZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upgradetest::UpgradeDb db;
        for (const QString& s : c.statements)
            db.ddl(s);
        EXPECT_TRUE(named(foreignIn(db.files.mainPath())).contains(c.object))
            << named(foreignIn(db.files.mainPath())).join(", ").toStdString();
        TDm dm;
        try {
            db.connect(dm);
            ADD_FAILURE() << "opened";
        } catch (const data::ForeignCodeDatabase& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (")
                    .arg(db.files.mainPath())))
                << e.message().toStdString();
            EXPECT_TRUE(e.objectsText().contains(c.object)) << e.objectsText().toStdString();
            EXPECT_EQ(e.file(), db.files.mainPath());
        }
        EXPECT_FALSE(dm.isMainConnected());
    }
}
