// Names read from a database never become code: the login's upkeep on a main
// database given column names shaped to turn the audit trigger ADD_LOG makes
// into code, run without the look before the login (this wall alone), refuses
// them by name and writes nothing anywhere; the schema probes, the index step
// and the audit move take a look-alike name for none of ours and paste none.

#include "NomesForjados.h"
#include "SchemaUpgradeTestSupport.h"
#include "access/NamedUpdateSteps.h"
#include "data/AddLogTriggers.h"
#include "data/AuditMove.h"
#include "data/OwnCode.h"
#include "platform/db/ScriptRunner.h"

#include <QFile>

#include <gtest/gtest.h>

using acesso::NamedUpdateSteps;
using acesso::SchemaProbes;
using acesso::UpdateScripts;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

// The upkeep's objects on a data module connected to the file as it is, without
// the look that refuses a database carrying names or code not ours.
struct SemOlhar
{
    explicit SemOlhar(UpgradeDb& db) : db(db)
    {
        dm.DOZAridad = db::Attachment::attach(upgradetest::paramsOf(db.files.mainPath()));
        dm.VADIravid.start(dm.DOZAridad, TDm::mainTransactionOptions());
        probes = std::make_unique<SchemaProbes>(dm, &sink);
        UpdateScripts::Hooks h;
        h.messages = &sink;
        scripts = std::make_unique<UpdateScripts>(dm, db.files.dir() + "/script", h);
        steps = std::make_unique<NamedUpdateSteps>(dm, *probes, *scripts, &sink);
    }
    ~SemOlhar() { dm.disconnectAll(); }

    UpgradeDb& db;
    UpgradeSink sink;
    TDm dm{&sink};
    std::unique_ptr<SchemaProbes> probes;
    std::unique_ptr<UpdateScripts> scripts;
    std::unique_ptr<NamedUpdateSteps> steps;
};

// ADD_LOG as every database made before it refused such names had it
// (schema/history), run as the database creation ran it.
void addLogAnterior(UpgradeDb& db)
{
    db.ddl("DROP PROCEDURE ADD_LOG");   // the file makes it with a plain CREATE
    QFile anterior(QStringLiteral(ZZ_SOURCE_DIR "/schema/history/02_add_log_aae46329.sql"));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    db::ConnectParams comoIsql = upgradetest::paramsOf(db.files.mainPath());
    comoIsql.charset = QStringLiteral("NONE");
    db::Attachment att = db::Attachment::attach(comoIsql);
    db::ScriptRunner(att).run(QString::fromUtf8(anterior.readAll()));
    att.detach();
}

QString fonteAddLog(UpgradeDb& db)
{
    return db.scalar("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'ADD_LOG'").toString();
}

} // namespace

// The attack on a copy of a real database made before: its ADD_LOG pasted the
// names, LOG_PROVENTOS was dropped and ADD_LOG's record taken out (and, the
// second time, a record that says ADD_LOG was brought up to date put in). The
// upkeep writes ADD_LOG again before it runs it, ADD_LOG refuses the first
// crafted column by name, the login ends saying so, and neither the trigger
// nor a row in the other database comes of it.
TEST(CatalogueNames, TheUpkeepOnACraftedDatabaseWithoutTheLookRunsNoneOfItsNames)
{
    for (const bool registroForjado : {false, true}) {
        SCOPED_TRACE(registroForjado ? "with a forged record" : "without");
        UpgradeDb db;
        addLogAnterior(db);
        ASSERT_FALSE(fonteAddLog(db).contains(QStringLiteral("Nome de coluna")));
        db.ddl("DROP TRIGGER LOG_PROVENTOS");
        db.exec("DELETE FROM ATUALIZA_DDL WHERE NOME_ARQUIVO IN ('ADD_LOG', 'UPD_ALTER_ADD_LOG')");
        if (registroForjado)
            db.exec("INSERT INTO ATUALIZA_DDL (NOME_ARQUIVO, ATUALIZADO, DTA_ATUALIZADO, HORA_ATUALIZADO) "
                    "VALUES ('UPD_ALTER_ADD_LOG', 'S', CURRENT_DATE, CURRENT_TIME)");
        const QString alvo = db.files.dir() + QStringLiteral("/alvo.fdb");
        testsupport::criarAlvo(alvo);
        {
            db::Attachment att = db::Attachment::attach(upgradetest::paramsOf(db.files.mainPath()));
            testsupport::forjarColunas(att, QStringLiteral("PROVENTOS"), alvo);
            att.detach();
        }

        {
            SemOlhar run(db);
            EXPECT_EQ(run.steps->ATUALIZA_DDL_FONTE(), UpgradeOutcome::Fatal);
            EXPECT_TRUE(run.sink.texts.join(u'\n').contains(
                QStringLiteral("Não foi possível executar a atualização ADD_LOG: Nome de coluna inválido: "
                               "PROVENTOS.\"A)THEN--\"")))
                << run.sink.texts.join(u'\n').toStdString();
        }
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'PROVENTOS' "
                           "AND RDB$TRIGGER_NAME = 'LOG_PROVENTOS'"),
                  0);
        EXPECT_TRUE(fonteAddLog(db).contains(QStringLiteral("Nome de coluna")));
        EXPECT_EQ(db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'ADD_LOG'"), 0);
        // What the login would write next (event 22) runs none of the table's text.
        db.exec("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) VALUES "
                "(9922, 'LICENÇA MATERNIDADE', 'S', 'S', 'N', 'S', 'N', 'N', 'S', 'LM', 'N', 'N', 'N', 'N', 'N', 'E')");
        EXPECT_EQ(testsupport::linhasNoAlvo(alvo), 0);
    }
}

// The probes compare the catalogue's names exactly: a column that only looks
// like one the probes add (small letters, a leading blank, a line break) is
// none of ours, so the probe adds the real one; and a look-alike of an index a
// step drops is left alone while the real one goes. No name is pasted.
TEST(CatalogueNames, ALookAlikeNameIsNoneOfOursToTheProbesAndTheIndexStep)
{
    UpgradeDb db;
    db.ddl("ALTER TABLE PROVENTOS DROP MEDIA13");
    const char* const parecidos[] = {"media13", " MEDIA13", "MEDIA13\n"};
    for (const char* nome : parecidos)
        db.ddl(QStringLiteral("ALTER TABLE PROVENTOS ADD \"%1\" INTEGER").arg(QString::fromUtf8(nome)));
    db.ddl("CREATE INDEX IDX_FOLHA_PROVENTO ON FOLHA (CD_PROVENTO)");
    db.ddl("CREATE INDEX \"idx_folha_provento\" ON FOLHA (CD_FUNCIONA)");
    db.exec("DELETE FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = 'UPD_DROP_INDICES_REDUNDANTES'");

    SemOlhar run(db);
    EXPECT_EQ(run.probes->CRIA_CAMPOS(true), UpgradeOutcome::Continue) << run.sink.texts.join(u'\n').toStdString();
    EXPECT_EQ(run.steps->UPD_DROP_INDICES_REDUNDANTES(), UpgradeOutcome::Continue);
    EXPECT_TRUE(run.sink.texts.isEmpty()) << run.sink.texts.join(u'\n').toStdString();
    EXPECT_TRUE(db.columnExists("PROVENTOS", "MEDIA13"));
    for (const char* nome : parecidos)
        EXPECT_TRUE(db.columnExists("PROVENTOS", QString::fromUtf8(nome))) << nome;
    EXPECT_FALSE(db.indexExists("IDX_FOLHA_PROVENTO"));
    EXPECT_TRUE(db.indexExists("idx_folha_provento"));
}

// A pending audit table whose name, or a column's, is not plain stops the move
// naming it, before any of its text is pasted; the staged rows stay for a move
// once the file is put right.
TEST(CatalogueNames, APendingAuditTableOfANameNotPlainStopsTheMoveNamingIt)
{
    const struct
    {
        const char* tabela;
        const char* coluna;   // as N_<coluna> and O_<coluna>
        const char* citado;
    } casos[] = {
        {"LOG_STAGING_TESTE", "A) FROM RDB$DATABASE --", "N_A) FROM RDB$DATABASE --"},
        {"LOG_STAGING_TESTE\"--", "A", "LOG_STAGING_TESTE\"--"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.citado);
        UpgradeDb db;
        QString tabela = QString::fromUtf8(c.tabela);
        tabela.replace(u'"', QStringLiteral("\"\""));
        db.ddl(QStringLiteral("CREATE TABLE \"%1\" (ID BIGINT NOT NULL PRIMARY KEY, S_OP CHAR(1), S_USUARIO VARCHAR(50), "
                              "S_CHAVE VARCHAR(50), S_DB_USER VARCHAR(64), S_TRANSACAO BIGINT, S_ENDERECO VARCHAR(255), "
                              "S_PROTOCOLO VARCHAR(255), S_ISOLAMENTO VARCHAR(255), S_DIA DATE, S_HORA TIME, "
                              "\"N_%2\" INTEGER, \"O_%2\" INTEGER)")
                   .arg(tabela, QString::fromUtf8(c.coluna)));
        db.exec(QStringLiteral("INSERT INTO \"%1\" (ID, S_OP, \"N_%2\") VALUES (1, 'I', 7)")
                    .arg(tabela, QString::fromUtf8(c.coluna)));

        db::Attachment main = db::Attachment::attach(upgradetest::paramsOf(db.files.mainPath()));
        db::Attachment audit = db::Attachment::attach(upgradetest::paramsOf(db.files.auditPath()));
        try {
            data::moveAuditRecords(main, audit);
            ADD_FAILURE() << "moved";
        } catch (const db::Error& e) {
            ADD_FAILURE() << "the engine's error: " << e.serverText().toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nome inválido: \"%1\"")
                                                                 .arg(QString::fromUtf8(c.citado))))
                << e.what();
        }
        main.detach();
        audit.detach();
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tabela)), 1);
    }
}

// The program writes an audit trigger's text again as ADD_LOG makes it: from
// plain names only, like ADD_LOG; any other, wherever it stands, is refused.
TEST(CatalogueNames, TheAuditTriggersTextIsWrittenFromPlainNamesOnly)
{
    const data::AddLogTrigger ok{QStringLiteral("LOG_FONTE"), QStringLiteral("FONTE"), QStringLiteral("CODIGO"),
                                 {QStringLiteral("CODIGO"), QStringLiteral("NOME")}};
    EXPECT_NO_THROW(data::addLogTriggerStatement(ok));
    for (int campo = 0; campo < 4; ++campo) {
        data::AddLogTrigger t = ok;
        QString& nome = campo == 0 ? t.trigger : campo == 1 ? t.table : campo == 2 ? t.keyColumn : t.columns.back();
        nome = QStringLiteral("A)THEN--");
        EXPECT_THROW(data::addLogTriggerStatement(t, true), std::invalid_argument) << campo;
    }
}
