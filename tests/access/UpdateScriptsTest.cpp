// Update scripts: applied once each in name order, recorded, the program asked
// to end; failures and refusals; data-change files; other running copies.

#include "SchemaUpgradeTestSupport.h"
#include "access/SchemaUpgrade.h"
#include "access/UpdateScripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using acesso::UpdateScripts;
using acesso::UpgradeOutcome;
using upgradetest::UpgradeDb;
using upgradetest::UpgradeSink;

namespace {

struct ScriptRun
{
    UpgradeDb db;
    UpgradeSink sink;
    TDm dm{&sink};
    QTemporaryDir folder;
    QStringList statements;
    int reconnects = 0;
    int endOthers = 0;

    void write(const QString& name, const QByteArray& text)
    {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    UpdateScripts scripts()
    {
        UpdateScripts::Hooks h;
        h.messages = &sink;
        h.onStatement = [this](const QString& sql) { statements << sql; };
        h.reconnect = [this] { ++reconnects; };
        h.endOtherInstances = [this](MessageSink*) { ++endOthers; };
        return UpdateScripts(dm, folder.path(), h);
    }
    QStringList recorded() { return db.rows("SELECT NOME_ARQUIVO FROM ATUALIZA_DDL ORDER BY NOME_ARQUIVO"); }
};

} // namespace

TEST(UpdateScripts, NewFilesRunOnceInNameOrderAndEndTheProgram)
{
    ScriptRun r;
    r.write("b_segundo.txt", "INSERT INTO UPD_T (N) VALUES (2)^\n");
    r.write("A_primeiro.txt", "CREATE TABLE UPD_T (N INTEGER)^\nINSERT INTO UPD_T (N) VALUES (1)^\n");
    r.write("c_ignorado.sql", "INSERT INTO UPD_T (N) VALUES (3)^\n");
    r.db.connect(r.dm);

    auto scripts = r.scripts();
    EXPECT_EQ(scripts.arquivosScript(), (QStringList{"A_primeiro.txt", "b_segundo.txt"}));
    EXPECT_EQ(scripts.ATUALIZA_DDL(), UpgradeOutcome::EndProgram);
    EXPECT_EQ(r.db.rows("SELECT N FROM UPD_T ORDER BY N"), (QStringList{"1", "2"}));
    EXPECT_EQ(r.recorded(), (QStringList{"A_primeiro.txt", "b_segundo.txt"}));
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM ATUALIZA_DDL WHERE ATUALIZADO = 'S' AND DTA_ATUALIZADO = CURRENT_DATE "
                         "AND HORA_ATUALIZADO IS NOT NULL"),
              2);
    EXPECT_EQ(r.sink.texts, (QStringList{"Clique em OK para iniciar atualizações...",
                                         "Atualizações concluídas com sucesso...",
                                         "O programa vai ser encerrado para finalizar atualizações"}));
    EXPECT_EQ(r.reconnects, 2);
    EXPECT_EQ(r.endOthers, 1);

    // The next start finds them recorded.
    r.sink.texts.clear();
    r.statements.clear();
    EXPECT_EQ(scripts.ATUALIZA_DDL(), UpgradeOutcome::Continue);
    EXPECT_TRUE(r.sink.texts.isEmpty());
    EXPECT_TRUE(r.statements.isEmpty());
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM UPD_T"), 2);
}

TEST(UpdateScripts, FailingScriptIsNotRecordedAndEndsTheProgram)
{
    ScriptRun r;
    r.write("01_falha.txt", "CREATE TABLE UPD_F (N INTEGER)^\nINSERT INTO UPD_F (N) VALUES (1)^\n"
                            "INSERT INTO TABELA_INEXISTENTE (N) VALUES (1)^\n");
    r.write("02_depois.txt", "CREATE TABLE UPD_G (N INTEGER)^\n");
    r.db.connect(r.dm);

    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::Fatal);
    EXPECT_EQ(r.sink.texts.value(1).toStdString(), "SCRIPT DE ATUALIZAÇÃO >>01_falha.txt<< NÃO PODE SER ATUALIZADO, o sistema será "
                                     "fechado, contate o suporte");
    EXPECT_TRUE(r.recorded().isEmpty());
    EXPECT_TRUE(r.db.tableExists("UPD_F"));                       // its schema statement stays
    EXPECT_EQ(r.db.count("SELECT COUNT(*) FROM UPD_F"), 0);       // its data does not
    EXPECT_FALSE(r.db.tableExists("UPD_G"));
    EXPECT_EQ(r.endOthers, 1);
}

TEST(UpdateScripts, MissingRecordTableIsCreatedAndNothingElseRuns)
{
    ScriptRun r;
    r.db.ddl("DROP TABLE ATUALIZA_DDL");
    r.write("01_um.txt", "CREATE TABLE UPD_U (N INTEGER)^\n");
    r.db.connect(r.dm);

    // The table is created, nothing runs, the login goes on without a word.
    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::Continue);
    ASSERT_EQ(r.statements.size(), 1);
    EXPECT_TRUE(r.statements[0].startsWith("CREATE TABLE ATUALIZA_DDL"));
    EXPECT_TRUE(r.db.tableExists("ATUALIZA_DDL"));
    EXPECT_FALSE(r.db.tableExists("UPD_U"));
    EXPECT_TRUE(r.recorded().isEmpty());
    EXPECT_TRUE(r.sink.texts.isEmpty());
    EXPECT_EQ(r.endOthers, 0);

    // The next login runs the script once, records it and ends; the one after runs nothing.
    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::EndProgram);
    EXPECT_EQ(r.recorded(), QStringList{"01_um.txt"});
    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::Continue);
    EXPECT_EQ(r.statements.size(), 2);
}

TEST(UpdateScripts, NameTooLongToRecordIsRefusedWithoutRunning)
{
    ScriptRun r;
    const QString longName = QString(28, 'x') + ".txt";   // 32 characters
    r.write(longName, "CREATE TABLE UPD_L (N INTEGER)^\n");
    r.db.connect(r.dm);
    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::Fatal);
    EXPECT_TRUE(r.statements.isEmpty());
    EXPECT_FALSE(r.db.tableExists("UPD_L"));
    EXPECT_TRUE(r.sink.texts.last().contains(longName));
}

TEST(UpdateScripts, DataChangeFilesLeaveTheList)
{
    ScriptRun r;
    // Applied now: renamed to its first 18 characters and ".old".
    r.write("2024_01_DML_ajuste_eventos.txt", "CREATE TABLE UPD_D (N INTEGER)^\n");
    // Already recorded, and its ".old" name taken: deleted.
    r.write("2023_DML_antigo.txt", "CREATE TABLE UPD_NUNCA (N INTEGER)^\n");
    r.write("2023_DML_antigo.tx.old", "");
    r.db.exec("INSERT INTO ATUALIZA_DDL (NOME_ARQUIVO, ATUALIZADO) VALUES ('2023_DML_antigo.txt', 'S')");
    r.db.connect(r.dm);

    EXPECT_EQ(r.scripts().ATUALIZA_DDL(), UpgradeOutcome::EndProgram);
    const QDir dir(r.folder.path());
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{"2023_DML_antigo.tx.old", "2024_01_DML_ajuste.old"}));
    EXPECT_FALSE(r.db.tableExists("UPD_NUNCA"));
}

TEST(UpdateScripts, NamesAreExactForFilesAndCaselessForSteps)
{
    ScriptRun r;
    r.db.exec("INSERT INTO ATUALIZA_DDL (NOME_ARQUIVO, ATUALIZADO) VALUES ('Add_Cod_0', 'S')");
    r.db.connect(r.dm);
    auto scripts = r.scripts();
    EXPECT_TRUE(scripts.VerificaScriptAtualizacao("ADD_COD_0"));
    EXPECT_FALSE(scripts.scriptRegistrado("ADD_COD_0"));
    EXPECT_TRUE(scripts.scriptRegistrado("Add_Cod_0"));
    EXPECT_FALSE(scripts.VerificaScriptAtualizacao(QString(31, 'A')));
    EXPECT_TRUE(scripts.SalvaScriptAtualizacao("NOVO_PASSO"));
    EXPECT_FALSE(scripts.SalvaScriptAtualizacao(QString(31, 'A')));
    EXPECT_TRUE(scripts.VerificaScriptAtualizacao("novo_passo"));
}

TEST(UpdateScripts, OnlyEntitledOperatorsOnPrincipalInstallations)
{
    for (const bool entitled : {false, true}) {
        for (const char* inst : {"S", "N"}) {
            ScriptRun r;
            r.write("01_um.txt", "CREATE TABLE UPD_P (N INTEGER)^\n");
            r.db.exec("UPDATE PARAMS_SYSTEM SET INST_PRINCIPAL = :I", {{"I", QString::fromLatin1(inst)}});
            r.db.connect(r.dm);
            acesso::UpgradeContext ctx;
            ctx.messages = &r.sink;
            ctx.scriptFolder = r.folder.path();
            ctx.mayApplyScripts = [entitled] { return entitled; };
            ctx.endOtherInstances = [](MessageSink*) {};
            const bool applies = entitled && QString::fromLatin1(inst) == "S";
            EXPECT_EQ(acesso::SchemaUpgrade::run(r.dm, ctx),
                      applies ? UpgradeOutcome::EndProgram : UpgradeOutcome::Continue)
                << entitled << inst;
            EXPECT_EQ(r.db.tableExists("UPD_P"), applies) << entitled << inst;
        }
    }
}

TEST(UpdateScripts, OtherCopiesOfTheSameUserAreEndedAfterTellingTheOperator)
{
    QTemporaryDir proc;
    const QString own = QCoreApplication::applicationFilePath();
    const auto fakeProcess = [&](int pid, const QString& exe, bool otherUser) {
        QDir(proc.path()).mkdir(QString::number(pid));
        QFile::link(exe, proc.filePath(QString::number(pid) + "/exe"));
        if (otherUser)
            ASSERT_EQ(::chown(QFile::encodeName(proc.filePath(QString::number(pid))).constData(), 65534, 65534), 0);
    };
    fakeProcess(101, own, false);          // another copy, same user: ended
    fakeProcess(102, own, true);           // another user's copy: kept
    fakeProcess(103, "/bin/sh", false);    // another program: kept
    fakeProcess(int(QCoreApplication::applicationPid()), own, false);   // this process: kept

    UpgradeSink sink;
    std::vector<std::int64_t> signalled;
    EXPECT_TRUE(acesso::encerrarOutrasInstancias(&sink, proc.path(), [&](std::int64_t pid) {
        signalled.push_back(pid);
        return true;
    }));
    EXPECT_EQ(signalled, std::vector<std::int64_t>{101});
    EXPECT_EQ(sink.texts, QStringList{acesso::kMsgOutrasInstancias});

    QDir(proc.filePath("101")).removeRecursively();
    sink.texts.clear();
    signalled.clear();
    EXPECT_FALSE(acesso::encerrarOutrasInstancias(&sink, proc.path(), [&](std::int64_t pid) {
        signalled.push_back(pid);
        return true;
    }));
    EXPECT_TRUE(signalled.empty());
    EXPECT_TRUE(sink.texts.isEmpty());
}
