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

#include "platform/db/Identifier.h"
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

std::vector<data::CodeObject> namesIn(const QString& path)
{
    db::ConnectParams p = accesstest::paramsFor(path);
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    std::vector<data::CodeObject> found = data::foreignNames(att);
    att.detach();
    return found;
}

QStringList named(const std::vector<data::CodeObject>& objects)
{
    QStringList out;
    for (const data::CodeObject& o : objects)
        out << data::codeObjectText(o);
    return out;
}

// The refusal the login shows for `file`, or nothing when the look lets it in.
QString refusalOf(const QString& file)
{
    TDm dm;
    try {
        dm.connectMain(accesstest::paramsFor(file));
    } catch (const data::RefusedDatabase& e) {
        return e.message();
    }
    dm.disconnectAll();
    return QString();
}

QString nothingRan()
{
    return QStringLiteral(" Nenhum código dele nem do programa foi executado ali, nada foi gravado em suas tabelas e a "
                          "conexão foi fechada.");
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
    for (const QString& path : {files.mainPath(), files.auditPath(), files.simPath(), files.anexo27Path()}) {
        EXPECT_EQ(named(foreignIn(path)), QStringList()) << path.toStdString();
        EXPECT_EQ(named(namesIn(path)), QStringList()) << path.toStdString();
    }
    TDm dm;
    EXPECT_NO_THROW(dm.connectMain(accesstest::paramsFor(files.mainPath())));
    EXPECT_NO_THROW(dm.connectAudit(accesstest::paramsFor(files.auditPath())));
    EXPECT_NO_THROW(dm.connectAnexo27(accesstest::paramsFor(files.anexo27Path())));
    dm.disconnectAll();
}

// The oldest main database the login's upkeep meets: without the objects the
// upkeep creates (the index on an expression the probes make among them) and
// no step recorded. After the upkeep every object it made is ours, every name
// plain, and the database opens again.
TEST(OwnCode, TheOldestDatabaseTheUpkeepMeetsOpensBeforeAndAfterIt)
{
    upgradetest::UpgradeDb db;
    withoutReportObjects(db);
    db.ddl("DROP TRIGGER LOG_FAP_COMPETENCIA");
    if (db.tableExists("TEMPO_SERVICO"))
        db.ddl("DROP TABLE TEMPO_SERVICO");
    db.ddl("DROP INDEX IDX_FOLHA_COMPETENCIA_DESC");
    db.exec("DELETE FROM ATUALIZA_DDL");
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());

    upkeep(db);
    // The upkeep did make them all again.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('LOG_FAP_COMPETENCIA', "
                       "'TEMPO_SERVICO_BI', 'TIPOS_FOLHA_BU0')"),
              3);
    EXPECT_TRUE(db.indexExists("IDX_FOLHA_COMPETENCIA_DESC"));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TOTAIS_FOLHA'"), 1);
    EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList());
    EXPECT_EQ(named(namesIn(db.files.mainPath())), QStringList());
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
// wrote it again with the program's own text. One switched off is not switched
// on in silence: the look names it.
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
    // Switched off, it is named as ours switched off, and left as it is.
    l.db.ddl("ALTER TRIGGER LOG_FONTE INACTIVE");
    EXPECT_EQ(refusalOf(l.db.files.mainPath()),
              QStringLiteral("O arquivo %1 não foi aberto: ele tem código deste sistema que foi desativado (gatilho "
                             "LOG_FONTE).")
                      .arg(l.db.files.mainPath())
                  + nothingRan());
    EXPECT_EQ(l.db.count("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'LOG_FONTE'"), 1);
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
// naming it once, and nothing of it runs. A blob filter (a library the engine
// loads), an external table (a file of the server it reads and writes) and an
// index on an expression (evaluated at every write) are code too.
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
        {"a blob filter",
         {"DECLARE FILTER FILTRO_TEXTO INPUT_TYPE 1 OUTPUT_TYPE -4 ENTRY_POINT 'desc_filter' MODULE_NAME 'filterlib'"},
         "filtro de blob FILTRO_TEXTO"},
        {"an external table", {"CREATE TABLE EXTERNA EXTERNAL FILE '/tmp/externa.txt' (LINHA CHAR(80))"},
         "tabela externa EXTERNA"},
        {"an index on an expression", {"CREATE INDEX IX_FONTE_DOBRO ON FONTE COMPUTED BY (CODIGO * 2)"},
         "índice por expressão IX_FONTE_DOBRO"},
        {"our index on an expression over another one",
         {"DROP INDEX IDX_FOLHA_COMPETENCIA_DESC",
          "CREATE DESCENDING INDEX IDX_FOLHA_COMPETENCIA_DESC ON FOLHA COMPUTED BY (MES_REF || ANO_REF)"},
         "índice por expressão IDX_FOLHA_COMPETENCIA_DESC"},
        // Named once: not also as the computed column the view's expression makes.
        {"a view of ours with another expression",
         {"CREATE OR ALTER VIEW SALARIO_BASE (MATRICULA, SALARIO_BASE) AS SELECT MATRICULA, SALARIO_BASE * 2 "
          "FROM VINCULOS_FUNCIONARIO"},
         "visão SALARIO_BASE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upgradetest::UpgradeDb db;
        for (const QString& s : c.statements)
            db.ddl(s);
        // Each object once: a check's two triggers are its constraint, a package's routines the package.
        EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList{c.object});
        TDm dm;
        try {
            db.connect(dm);
            ADD_FAILURE() << "opened";
        } catch (const data::ForeignCodeDatabase& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (")
                    .arg(db.files.mainPath())))
                << e.message().toStdString();
            EXPECT_EQ(e.objectsText(), c.object);
            EXPECT_EQ(e.file(), db.files.mainPath());
        }
        EXPECT_FALSE(dm.isMainConnected());
    }
}

// A name shown in a refusal can neither break its line nor hide what it holds.
TEST(OwnCode, AShownNameCanNeitherBreakALineNorHideWhatItHolds)
{
    const std::pair<QString, QString> cases[] = {
        {"PROVENTOS", "PROVENTOS"},
        {"A)THEN--", "\"A)THEN--\""},
        {"\nEXECUTE STATEMENT NEW.B;/*", "\"\\nEXECUTE STATEMENT NEW.B;/*\""},
        {"A\"B", "\"A\"\"B\""},
        {"a\\n", "\"a\\\\n\""},
        {QStringLiteral("A\tB\rC"), "\"A\\tB\\rC\""},
        {QStringLiteral("ADM\u202ENIMDA"), "\"ADM\\u{202E}NIMDA\""},   // a right-to-left override
        {QStringLiteral("A\u00A0B"), "\"A\\u{00A0}B\""},               // a blank that is not a space
        {QStringLiteral("A\u0007"), "\"A\\u{0007}\""},
        {QStringLiteral("AÇÃO"), QStringLiteral("\"AÇÃO\"")},
        {"A B", "\"A B\""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(data::shownName(name), shown) << name.toStdString();
}

// A name this system never makes (not [A-Z][A-Z0-9_$]*) in any catalogue that
// names one: the file is refused naming it, before any code is compared (a
// connect trigger of its own beside it is not what the refusal names).
TEST(OwnCode, ANameThisSystemNeverMakesIsRefusedBeforeAnyCodeIsCompared)
{
    struct Case
    {
        const char* name;
        QStringList statements;
        QString object;
    };
    const std::vector<Case> cases{
        {"a column made to close a parenthesis", {"ALTER TABLE FONTE ADD \"A)THEN--\" INTEGER"},
         "coluna FONTE.\"A)THEN--\""},
        {"a column that breaks a line", {"ALTER TABLE FONTE ADD \"\nA\" INTEGER"}, "coluna FONTE.\"\\nA\""},
        {"a column with a quote", {"ALTER TABLE FONTE ADD \"A\"\"B\" INTEGER"}, "coluna FONTE.\"A\"\"B\""},
        {"a table in lower case", {"CREATE TABLE \"minha\" (X INTEGER)"}, "tabela \"minha\""},
        {"a column of a view", {"CREATE VIEW V_FONTE (\"a b\") AS SELECT CODIGO FROM FONTE"}, "coluna V_FONTE.\"a b\""},
        {"an index", {"CREATE INDEX \"IX;\" ON FONTE (NOME)"}, "índice \"IX;\""},
        {"a constraint", {QStringLiteral("ALTER TABLE FONTE ADD CONSTRAINT \"CK\u202E\" CHECK (CODIGO >= 0)")},
         "restrição \"CK\\u{202E}\""},
        {"a generator", {"CREATE SEQUENCE \"gen\""}, "gerador \"gen\""},
        {"an exception", {"CREATE EXCEPTION \"E\tX\" 'x'"}, "exceção \"E\\tX\""},
        {"a role", {"CREATE ROLE \"papel\""}, "papel \"papel\""},
        {"a connect trigger and a column",
         {"CREATE TRIGGER AO_CONECTAR ACTIVE ON CONNECT AS BEGIN END", "ALTER TABLE FONTE ADD \"A)THEN--\" INTEGER"},
         "coluna FONTE.\"A)THEN--\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upgradetest::UpgradeDb db;
        for (const QString& st : c.statements)
            db.ddl(st);
        EXPECT_EQ(named(namesIn(db.files.mainPath())), QStringList{c.object});
        TDm dm;
        try {
            db.connect(dm);
            ADD_FAILURE() << "opened";
        } catch (const data::ForeignCodeDatabase& e) {
            EXPECT_TRUE(e.names());
            EXPECT_EQ(e.message(), QStringLiteral("O arquivo %1 não foi aberto: ele tem um nome que este sistema não cria "
                                                  "(%2).")
                                           .arg(db.files.mainPath(), c.object)
                                       + nothingRan());
        }
        EXPECT_FALSE(dm.isMainConnected());
    }
}

// A trigger of ours switched off (by something else: the program never leaves
// one off) is named, not passed in silence: an audit trigger so off recorded
// nothing meanwhile. One the login itself re-creates after the look let the
// database in (its own text, switched on) is ours.
TEST(OwnCode, ATriggerOfOursSwitchedOffIsNamedNotPassedInSilence)
{
    for (const char* trigger : {"LOG_FOLHA", "LOG_PROVENTOS", "LOG_FAP_COMPETENCIA", "TIPOS_FOLHA_BU0"}) {
        SCOPED_TRACE(trigger);
        upgradetest::UpgradeDb db;
        db.ddl(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(trigger)));
        EXPECT_EQ(refusalOf(db.files.mainPath()),
                  QStringLiteral("O arquivo %1 não foi aberto: ele tem código deste sistema que foi desativado (gatilho "
                                 "%2).")
                          .arg(db.files.mainPath(), QLatin1String(trigger))
                      + nothingRan());
        EXPECT_EQ(db.count(QStringLiteral("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '%1'")
                               .arg(QLatin1String(trigger))),
                  1);
    }
    // Beside code this system did not create, both are named.
    upgradetest::UpgradeDb both;
    both.ddl("ALTER TRIGGER LOG_FOLHA INACTIVE");
    both.ddl("CREATE TRIGGER AO_CONECTAR ACTIVE ON CONNECT AS BEGIN END");
    EXPECT_EQ(refusalOf(both.files.mainPath()),
              QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (gatilho "
                             "AO_CONECTAR) e código deste sistema que foi desativado (gatilho LOG_FOLHA).")
                      .arg(both.files.mainPath())
                  + nothingRan());

    // The four audit triggers as the login re-creates them when it finds them off.
    upgradetest::UpgradeDb db;
    TDm dm;
    ASSERT_NO_THROW(db.connect(dm));
    for (const acesso::AuditTriggerDef& d : acesso::auditTriggerDefs())
        db.ddl(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(QLatin1String(d.trigger)));
    acesso::activateAuditTriggers(dm);
    dm.disconnectAll();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('LOG_FOLHA', 'LOG_FUNCIONARIO', "
                       "'LOG_PROVENTOS', 'LOG_VINCULOS_FUNCIONARIO') AND RDB$TRIGGER_INACTIVE = 0 AND "
                       "RDB$TRIGGER_SOURCE CONTAINING 'v_NetWorkProtocol'"),
              4);
    EXPECT_EQ(refusalOf(db.files.mainPath()), QString());
}

namespace owncodetest {

// The definition of `name` compiled again, from the source the database keeps,
// by a connection in another character set (WIN1252) than isql's (none) or the
// program's (UTF8): the same program, another compiled form (its literals are
// of that character set).
QString recompiled(upgradetest::UpgradeDb& db, data::CodeKind kind, const QString& name)
{
    const auto ddl = [&db](const QString& sql) {
        db::ConnectParams p = upgradetest::paramsOf(db.files.mainPath());
        p.charset = QStringLiteral("WIN1252");
        db::Attachment att = db::Attachment::attach(p);
        db::Transaction tx(att);
        tx.executeImmediate(sql);
        tx.commit();
        att.detach();
    };
    const auto source = [&](const char* sql) {
        return db.scalar(QString::fromLatin1(sql), {{QStringLiteral("N"), name}}).toString();
    };
    switch (kind) {
    case data::CodeKind::Trigger: {
        const QString table = source("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N");
        const QString text = source("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N");
        ddl(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 %3")
                   .arg(name, table, text));
        return text;
    }
    case data::CodeKind::Procedure: {
        const QString text = source("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N");
        ddl(QStringLiteral("CREATE OR ALTER PROCEDURE %1 (USER_ID VARCHAR(50)) AS %2").arg(name, text));
        return text;
    }
    case data::CodeKind::View: {
        const QString text = source("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N");
        const QStringList columns = db.rows(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE "
                                                           "RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                                .arg(name));
        ddl(QStringLiteral("CREATE OR ALTER VIEW %1 (%2) AS %3").arg(name, columns.join(QStringLiteral(", ")), text));
        return text;
    }
    default: break;
    }
    return QString();
}

QByteArray compiledForm(upgradetest::UpgradeDb& db, data::CodeKind kind, const QString& name)
{
    const char* sql = kind == data::CodeKind::Trigger
        ? "SELECT RDB$TRIGGER_BLR FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"
        : kind == data::CodeKind::Procedure ? "SELECT RDB$PROCEDURE_BLR FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"
                                            : "SELECT RDB$VIEW_BLR FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N";
    return db.scalar(QString::fromLatin1(sql), {{QStringLiteral("N"), name}}).toBytes();
}

} // namespace owncodetest

// What the engine runs is the compiled form, not the source: an object of ours
// whose source is ours, word for word, but whose compiled form is not one the
// schema or the upkeep makes (the same text compiled under another character
// set; a crafted backup could carry any form) is refused by name.
TEST(OwnCode, TheCompiledFormIsPartOfEveryDigest)
{
    const std::pair<data::CodeKind, const char*> cases[] = {
        {data::CodeKind::Trigger, "LOG_FUNCIONARIO"},
        {data::CodeKind::Procedure, "SET_CONTEXT_USER"},
        {data::CodeKind::View, "VIEW_BRUTO_LIQ_MARG_CONS"},
    };
    for (const auto& [kind, name] : cases) {
        SCOPED_TRACE(name);
        upgradetest::UpgradeDb db;
        const QByteArray before = compiledForm(db, kind, QLatin1String(name));
        const QString source = recompiled(db, kind, QLatin1String(name));
        ASSERT_FALSE(source.isEmpty());
        EXPECT_NE(compiledForm(db, kind, QLatin1String(name)), before);
        const QString object = data::codeKindName(kind) + QLatin1Char(' ') + QLatin1String(name);
        EXPECT_EQ(named(foreignIn(db.files.mainPath())), QStringList{object});
        EXPECT_EQ(refusalOf(db.files.mainPath()),
                  QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (%2).")
                          .arg(db.files.mainPath(), object)
                      + nothingRan());
    }
}

// The engine leaves the plain names out of what the look reads (the catalogue
// holds thousands): it must never leave out one that is not plain, whatever the
// character. A column for each character between two letters (and a few
// characters before one) that the engine accepts in a name: the look returns
// exactly those that are not plain.
TEST(OwnCode, TheNamesTheEngineLeavesOutAreOnlyPlainOnes)
{
    QStringList names;
    for (char32_t c = 1; c < 0x7F; ++c)
        names << QStringLiteral("A") + QString::fromUcs4(&c, 1) + QStringLiteral("B");
    for (const char32_t c : {U'\u00A0', U'\u00C0', U'\u00E9', U'\u0131', U'\u017F', U'\u212A', U'\uFF21', U'\uFF10',
                             U'\u2160', U'\u202E', U'\u200B', U'\uFEFF', U'\u2028', U'\u0391', U'\u0410', U'\u00B2',
                             U'\u0660', U'\U0001D400'})
        names << QStringLiteral("A") + QString::fromUcs4(&c, 1) + QStringLiteral("B");
    for (const char* first : {"0A", "_A", "$A", "aA", "\u00C0A", "\uFF21A", " A"})
        names << QString::fromUtf8(first);

    upgradetest::UpgradeDb db;
    db.ddl("CREATE TABLE ZZ_NOMES (ID INTEGER)");
    QStringList expected;
    for (const QString& n : names) {
        try {
            db.ddl(QStringLiteral("ALTER TABLE ZZ_NOMES ADD %1 INTEGER").arg(db::quoteIdentifier(n)));
        } catch (const db::Error&) {
            continue;   // a character the engine takes in no name
        }
        if (!db::isPlainIdentifier(n))
            expected << QStringLiteral("coluna ZZ_NOMES.") + data::shownName(n);
    }
    ASSERT_GT(expected.size(), 100);
    QStringList found = named(namesIn(db.files.mainPath()));
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}
