// Backup and restore of the main, audit and SIM databases through one pack,
// with the installation's role and backup sequence.

#include "ArquivosDeFora.h"
#include "AccessTestSupport.h"
#include "CraftedColumns.h"
#include "FileModeWatch.h"
#include "FirebirdServer.h"
#include "LowHashCost.h"
#include "access/Backup.h"
#include "access/ConnectionList.h"
#include "access/Login.h"
#include "access/RestoreSwap.h"
#include "data/FuncaoGeral.h"
#include "platform/db/Services.h"
#include "platform/system/Folders.h"
#include "platform/system/IniFile.h"
#include "data/TDm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace acesso;
using accesstest::paramsFor;
using accesstest::run;
using accesstest::scalarOf;

namespace backup_test {

const QString kCnpj = QStringLiteral("12345678000195");

const QString kInsertEntity = QStringLiteral(
    "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, NRUA, "
    "BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, COD_CONVBB_PG, "
    "NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, "
    "NOMEENTASSIS, NOMEENTCONF) values (1, 'PREFEITURA DE TESTE', :CNPJ, '1', '1', '582', '8411600', 'N', "
    "'1', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', "
    "'', '', '', '')");

// Statements run in turn on one attachment, each committed at once (as run() does): the
// engine opens the database once for all of them instead of once per statement.
using Statements = std::vector<std::pair<QString, std::vector<std::pair<QString, db::Value>>>>;
void runEach(const db::ConnectParams& params, const Statements& statements)
{
    db::Attachment att = db::Attachment::attach(params);
    for (const auto& [sql, values] : statements) {
        db::Transaction tx(att);
        tx.execute(sql, values);
        tx.commit();
    }
    att.detach();
}

// One installation: its databases (main, audit, SIM), a marker row in each,
// its root folder and the data module connected to it.
struct Site
{
    testsupport::TestDatabase files{true};
    QTemporaryDir root;
    TDm dm;
    accesstest::RecordingSink sink;
    QStringList lines;
    bool answer = true;
    QStringList questions;
    bool mayChange = true;
    QStringList asked;
    db::Attachment sim;
    std::unique_ptr<Backup> backup;
    BackupContext ctx;

    Site(const QString& marker, const QString& inst, std::optional<int> versao, const QString& cnpj = kCnpj)
    {
        const Statements marca{{"create table MARCA_TESTE (NOME varchar(20))", {}},
                               {"insert into MARCA_TESTE (NOME) values (:N)", {{"N", marker}}}};
        Statements main{{kInsertEntity, {{"CNPJ", cnpj}}},
                        {"update PARAMS_SYSTEM set INST_PRINCIPAL = :I, VERSAO_BANCO = :V",
                         {{"I", inst}, {"V", versao ? db::Value(*versao) : db::Value()}}}};
        main.insert(main.end(), marca.begin(), marca.end());
        runEach(paramsFor(files.mainPath()), main);
        runEach(paramsFor(files.auditPath()), marca);
        runEach(paramsFor(files.simPath()), marca);
        dm.connectMain(paramsFor(files.mainPath()));
        dm.connectAudit(paramsFor(files.auditPath()));
        sim = db::Attachment::attach(paramsFor(files.simPath()));

        ctx.installationRoot = root.path();
        ctx.messages = &sink;
        ctx.onLine = [this](const QString& l) { lines << l; };
        ctx.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        ctx.checarpermissoes = [this](const QString& codigo, const QString& direito) {
            asked << codigo + "/" + direito;
            return mayChange;
        };
        ctx.simDatabase = [this] { return files.simPath(); };
        ctx.disconnectSim = [this] { sim.detach(); };
        ctx.connectSim = [this](const db::ConnectParams& p) { sim = db::Attachment::attach(p); };
        backup = std::make_unique<Backup>(dm, ctx);
    }
    ~Site()
    {
        dm.disconnectAll();
        if (sim.isConnected())
            sim.detach();
    }

    QString marker(const QString& path) const { return scalarOf(path, "select NOME from MARCA_TESTE").toString(); }
    QStringList markers() const { return {marker(files.mainPath()), marker(files.auditPath()), marker(files.simPath())}; }
    QString inst() const { return scalarOf(files.mainPath(), "select INST_PRINCIPAL from PARAMS_SYSTEM").toString(); }
    db::Value versao() const { return scalarOf(files.mainPath(), "select VERSAO_BANCO from PARAMS_SYSTEM"); }
    QString lastMessage() const { return sink.shown.empty() ? QString() : sink.shown.back().text; }
    QString work() const { return backup->workFolder(); }
};

TEST(BackupPackPath, DefaultNameFollowsTheDatabaseAndTheKind)
{
    Site a("A", "S", std::nullopt);
    const QString principal = a.backup->defaultPackPath(TipoBackup::Principal);
    EXPECT_EQ(principal, QDir(a.root.path()).filePath("BKP/FOLHAP.BKP"));
    EXPECT_EQ(Backup::switchPackType(principal, TipoBackup::Reserva), QDir(a.root.path()).filePath("BKP/FOLHAR.BKP"));
    EXPECT_EQ(Backup::switchPackType("/x/FOLHAR.BKP", TipoBackup::Principal), "/x/FOLHAP.BKP");

    EXPECT_TRUE(Backup::namedByIpAddress("192.168.0.10:/dados/folha.fdb"));
    EXPECT_TRUE(Backup::namedByIpAddress("10.0.0.1/3051:/dados/folha.fdb"));
    EXPECT_FALSE(Backup::namedByIpAddress("servidor:/dados/folha.fdb"));
    EXPECT_FALSE(Backup::namedByIpAddress("/dados/folha.fdb"));
}

TEST(BackupRoundTrip, PrincipalPackMovesTheRoleAndReservePackKeepsIt)
{
    Site a("A", "S", std::nullopt);
    Site b("B", "N", 0);

    // A principal backup: sequence 1, saved in the pack, and the source becomes a reserve.
    const QString packP = a.root.filePath("saida/pacote");
    const BackupResult made = a.backup->backup(packP, TipoBackup::Principal);
    ASSERT_TRUE(made.ok) << a.lines.join("\n").toStdString() << a.lastMessage().toStdString();
    EXPECT_EQ(made.numero, 1);
    EXPECT_EQ(made.packPath, packP + ".bkp");
    EXPECT_EQ(a.lastMessage(), kMsgBackupSucesso);
    EXPECT_TRUE(a.lines.contains(kLinhaComprimindo));
    EXPECT_EQ(a.versao().toInt(), 1);
    EXPECT_EQ(a.inst(), "N");
    EXPECT_EQ(AtualizaFrmPrincipal(a.dm), "Dodid - Folha de Pagamento - Entidade: PREFEITURA DE TESTE - Instalação: "
                                          "RESERVA - Sequencial Banco: 0001");
    {
        QTemporaryDir look;
        QStringList names = FuncaoGeral::Descomprimir(made.packPath, look.path(), FuncaoGeral::kMaxBytesPacoteBackup);
        names.sort();
        EXPECT_EQ(names, (QStringList{"auditoria.fbk", "bkp.ini", "dodudi.fbk", "sim.fbk"}));
        sys::IniFile ini(look.filePath("bkp.ini"));
        ASSERT_TRUE(ini.load());
        EXPECT_EQ(ini.value("BKP", "TIPO", ""), "PRINCIPAL");
        EXPECT_EQ(ini.value("VERSAO_BANCO", "NUMERO", ""), "1");
        EXPECT_EQ(ini.value("CLIENTE", "CNPJ", ""), kCnpj);
        EXPECT_EQ(ini.value("BANCO", "DODUDI", ""), a.files.mainPath());
        EXPECT_EQ(ini.value("BANCO", "SIM", ""), a.files.simPath());
    }

    // Restored on the reserve B: its three databases are A's, and B is now the principal at 1.
    const RestoreResult restored = b.backup->restore(made.packPath);
    ASSERT_TRUE(restored.ok) << b.lines.join("\n").toStdString() << b.lastMessage().toStdString();
    EXPECT_EQ(b.lastMessage(), kMsgRestauraSucesso);
    ASSERT_EQ(b.questions.size(), 1);
    EXPECT_TRUE(b.questions[0].contains(b.files.mainPath()));
    EXPECT_TRUE(b.questions[0].contains(b.files.auditPath()));
    EXPECT_EQ(b.markers(), (QStringList{"A", "A", "A"}));
    EXPECT_EQ(b.versao().toInt(), 1);
    EXPECT_EQ(b.inst(), "S");
    EXPECT_TRUE(b.dm.isMainConnected());
    EXPECT_TRUE(b.dm.IBDAuditoria.isConnected());
    EXPECT_TRUE(b.sim.isConnected());
    EXPECT_EQ(QDir(b.work()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(b.files.mainPath() + ".anterior"));
    EXPECT_EQ(AtualizaFrmPrincipal(b.dm), "Dodid - Folha de Pagamento - Entidade: PREFEITURA DE TESTE - Instalação: "
                                          "PRINCIPAL - Sequencial Banco: 0001");

    // A reserve backup of A (now a reserve at 1) moves nothing; its pack of the
    // same number is accepted on a reserve at 1, which stays a reserve.
    run(a.files.mainPath(), "update MARCA_TESTE set NOME = 'A2'");
    const BackupResult reserve = a.backup->backup(a.backup->defaultPackPath(TipoBackup::Reserva), TipoBackup::Reserva);
    ASSERT_TRUE(reserve.ok) << a.lastMessage().toStdString();
    EXPECT_TRUE(reserve.packPath.endsWith("R.BKP"));
    EXPECT_EQ(reserve.numero, 1);
    EXPECT_EQ(a.versao().toInt(), 1);
    EXPECT_EQ(a.inst(), "N");

    run(b.files.mainPath(), "update PARAMS_SYSTEM set INST_PRINCIPAL = 'N'");
    const RestoreResult again = b.backup->restore(reserve.packPath);
    ASSERT_TRUE(again.ok) << b.lines.join("\n").toStdString() << b.lastMessage().toStdString();
    EXPECT_EQ(b.marker(b.files.mainPath()), "A2");
    EXPECT_EQ(b.versao().toInt(), 1);
    EXPECT_EQ(b.inst(), "N");
}

TEST(BackupFailure, AFailedSaveLeavesSequenceRoleAndPackUnchanged)
{
    Site a("A", "S", 4);
    // The audit database's backup file cannot be written: a folder holds its name.
    ASSERT_TRUE(QDir().mkpath(a.work() + kFbkAuditoria));
    const QString pack = a.root.filePath("BKP/X.bkp");
    const BackupResult r = a.backup->backup(pack, TipoBackup::Principal);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(a.lastMessage(), kMsgBackupErroServico);
    EXPECT_EQ(a.versao().toInt(), 4);
    EXPECT_EQ(a.inst(), "S");
    EXPECT_FALSE(QFileInfo::exists(pack));
    EXPECT_FALSE(a.lines.contains(kMsgBackupSucesso));

    // A reserve backup that fails leaves the sequence as it was too.
    Site b("B", "N", 2);
    ASSERT_TRUE(QDir().mkpath(b.work() + kFbkPrincipal));
    EXPECT_FALSE(b.backup->backup(b.root.filePath("r.bkp"), TipoBackup::Reserva).ok);
    EXPECT_EQ(b.lastMessage(), kMsgBackupErroServico);
    EXPECT_EQ(b.versao().toInt(), 2);
    EXPECT_FALSE(b.versao().isNull());
    // A principal backup is refused on a reserve, before anything happens.
    EXPECT_FALSE(b.backup->backup(b.root.filePath("p.bkp"), TipoBackup::Principal).ok);
    EXPECT_EQ(b.lastMessage(), kMsgBackupPrincipalEmReserva);
    EXPECT_EQ(b.versao().toInt(), 2);
}

TEST(BackupWithoutSim, PackWithoutSimAndItsRestoreLeavesSimAlone)
{
    Site a("A", "S", std::nullopt);
    Site b("B", "N", 0);
    for (Site* s : {&a, &b}) {
        s->ctx.simDatabase = [] { return QString(); };
        s->backup = std::make_unique<Backup>(s->dm, s->ctx);
    }
    const BackupResult made = a.backup->backup(a.backup->defaultPackPath(TipoBackup::Principal), TipoBackup::Principal);
    ASSERT_TRUE(made.ok) << a.lastMessage().toStdString();
    QTemporaryDir look;
    QStringList names = FuncaoGeral::Descomprimir(made.packPath, look.path(), FuncaoGeral::kMaxBytesPacoteBackup);
    names.sort();
    EXPECT_EQ(names, (QStringList{"auditoria.fbk", "bkp.ini", "dodudi.fbk"}));
    sys::IniFile ini(look.filePath("bkp.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.value("BANCO", "SIM").has_value());

    // The databases a restore creates are the owner's only, whatever the umask.
    const mode_t umaskAnterior = ::umask(022);
    const bool restored = b.backup->restore(made.packPath).ok;
    ::umask(umaskAnterior);
    ASSERT_TRUE(restored) << b.lastMessage().toStdString();
    EXPECT_EQ(b.markers(), (QStringList{"A", "A", "B"}));
    for (const QString& db : {b.files.mainPath(), b.files.auditPath()}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &st), 0) << db.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << db.toStdString();
    }
}

// A principal pack numbered 3 of the entity kCnpj, made once for the refusals.
class RestoreRefusals : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        packDir = new QTemporaryDir;
        Site a("A", "S", 2);
        const BackupResult r = a.backup->backup(packDir->filePath("FOLHAP.BKP"), TipoBackup::Principal);
        ASSERT_TRUE(r.ok) << a.lastMessage().toStdString();
        pack = r.packPath;
    }
    static void TearDownTestSuite()
    {
        delete packDir;
        packDir = nullptr;
    }
    static inline QTemporaryDir* packDir = nullptr;
    static inline QString pack;
};

TEST_F(RestoreRefusals, EachConditionRefusesAndNothingIsReplaced)
{
    struct Case
    {
        const char* name;
        QString inst;
        std::optional<int> versao;
        QString cnpj;
        std::function<void(Site&)> prepare;
        std::function<QString()> path;
        QString message;
    };
    db::Attachment other;
    const std::vector<Case> cases{
        {"another connection", "N", 0, kCnpj,
         [&](Site& s) { other = db::Attachment::attach(paramsFor(s.files.mainPath())); }, [] { return pack; },
         kMsgRestauraEmUso},
        {"no entity in use", "N", 0, kCnpj, [](Site& s) { run(s.files.mainPath(), "update ENTIDADE set ENT_PADRAO = 'N'"); },
         [] { return pack; }, kMsgRestauraSemEntidade},
        {"no path", "N", 0, kCnpj, {}, [] { return QString("  "); }, kMsgRestauraSemCaminho},
        {"missing pack", "N", 0, kCnpj, {}, [] { return packDir->filePath("nada.bkp"); }, kMsgRestauraArquivoInexistente},
        {"principal installation", "S", 0, kCnpj, {}, [] { return pack; }, kMsgRestauraEmPrincipal},
        {"another entity", "N", 0, "99999999000191", {}, [] { return pack; }, kMsgRestauraOutraEntidade},
        {"principal pack of the same number", "N", 3, kCnpj, {}, [] { return pack; }, kMsgRestauraVersao},
        {"principal pack older", "N", 10, kCnpj, {}, [] { return pack; }, kMsgRestauraVersao},
        // The pack is opened once, an ordinary file within its limit, never waited on.
        {"a FIFO in the pack's place", "N", 0, kCnpj, {}, [] { return packDir->filePath("fila.bkp"); },
         QStringLiteral("Erro ao realizar a restauração: \"%1\" não é um arquivo comum (é um pipe, um dispositivo ou "
                        "um soquete) e não foi lido.")
             .arg(packDir->filePath("fila.bkp"))},
        {"a pack above its limit", "N", 0, kCnpj, {}, [] { return packDir->filePath("enorme.bkp"); },
         QStringLiteral("Erro ao realizar a restauração: O arquivo \"%1\" tem 8.589.934.593 bytes, mais que o limite "
                        "de 8 GB (8.589.934.592 bytes) para um arquivo deste tipo. Nada foi lido.")
             .arg(packDir->filePath("enorme.bkp"))},
    };
    if (!QFileInfo::exists(packDir->filePath("fila.bkp")))
        ASSERT_TRUE(testsupport::criarFifo(packDir->filePath("fila.bkp")));
    ASSERT_TRUE(testsupport::criarEsparso(packDir->filePath("enorme.bkp"), FuncaoGeral::kMaxBytesPacoteBackup + 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Site s("B", c.inst, c.versao, c.cnpj);
        if (c.prepare)
            c.prepare(s);
        RestoreResult r;
        const bool livre = testsupport::semBloquear(c.path(), [&] { r = s.backup->restore(c.path()); });
        if (other.isConnected())
            other.detach();
        EXPECT_TRUE(livre) << "the restore waited on its pack";
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.restored);
        EXPECT_EQ(s.lastMessage(), c.message);
        EXPECT_TRUE(s.questions.isEmpty());
        EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
        EXPECT_EQ(s.inst(), c.inst);
        EXPECT_FALSE(QFileInfo::exists(s.work() + kBkpIni));
        EXPECT_TRUE(QDir(s.work()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "something was unpacked";
    }
}

TEST_F(RestoreRefusals, DeclinedConfirmationReplacesNothing)
{
    Site s("B", "N", 0);
    s.answer = false;
    EXPECT_FALSE(s.backup->restore(pack).ok);
    EXPECT_EQ(s.questions.size(), 1);
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_TRUE(s.dm.isMainConnected());
}

TEST_F(RestoreRefusals, AFailedAuditPartPutsEveryDatabaseBackAndSaysSo)
{
    // The same pack with a damaged audit backup.
    QTemporaryDir parts;
    QStringList names = FuncaoGeral::Descomprimir(pack, parts.path(), FuncaoGeral::kMaxBytesPacoteBackup);
    {
        QFile f(parts.filePath("auditoria.fbk"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    QStringList paths;
    for (const QString& n : names)
        paths << parts.filePath(n);
    const QString damaged = parts.filePath("DANIFICADO.BKP");
    FuncaoGeral::Comprimir(damaged, paths);

    Site s("B", "N", 0);
    const RestoreResult r = s.backup->restore(damaged);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.restored);
    EXPECT_TRUE(s.lastMessage().startsWith(kMsgRestauraErroServico)) << s.lastMessage().toStdString();
    EXPECT_TRUE(s.lastMessage().contains(s.files.auditPath()));
    EXPECT_FALSE(s.lines.contains(kMsgRestauraSucesso));
    // The main database, already restored, was put back with the audit one.
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_EQ(s.versao().toInt(), 0);
    EXPECT_EQ(s.inst(), "N");
    EXPECT_TRUE(s.dm.isMainConnected());
    EXPECT_FALSE(QFileInfo::exists(s.files.mainPath() + ".anterior"));
}

// A pack whose main backup holds another system's database: its restore beside the live file is
// found foreign and discarded, and the message box says so, not only the progress lines (the
// machine is not the cause); nothing is replaced.
TEST_F(RestoreRefusals, APackOfAnotherSystemsDatabaseSaysSoInItsMessage)
{
    QTemporaryDir parts;
    const QStringList names = FuncaoGeral::Descomprimir(pack, parts.path(), FuncaoGeral::kMaxBytesPacoteBackup);
    const QString foreign = parts.filePath("outro.fdb");
    {
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql-fb", {"-q", "-bail", "-user", "SYSDBA"});
        ASSERT_TRUE(isql.waitForStarted(10000));
        isql.write(QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n"
                                  "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60));\n"
                                  "COMMIT;\nQUIT;\n")
                       .arg(foreign)
                       .toUtf8());
        isql.closeWriteChannel();
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
    }
    ASSERT_TRUE(QFile::remove(parts.filePath(kFbkPrincipal)));
    db::Services::backup(paramsFor(foreign), parts.filePath(kFbkPrincipal));
    QStringList paths;
    for (const QString& n : names)
        paths << parts.filePath(n);
    const QString outro = parts.filePath("OUTRO.BKP");
    FuncaoGeral::Comprimir(outro, paths);

    Site s("B", "N", 0);
    const RestoreResult r = s.backup->restore(outro);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.restored);
    const QString shown = s.lastMessage();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("O backup informado não é deste sistema: dodudi.fbk guarda um banco de "
                                                "dados de outro sistema (faltam ")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("servidor da folha"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\rFalhou a restauração de: %1\rNenhum banco de dados foi alterado.")
                                   .arg(s.files.mainPath())))
        << shown.toStdString();
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_TRUE(s.dm.isMainConnected());
    EXPECT_FALSE(QFileInfo::exists(s.files.mainPath() + kStagedSuffix));
}

// The refusals' pack with its main database's backup replaced by one of `database`.
QString packWithMain(QTemporaryDir& parts, const QString& pack, const QString& database)
{
    const QStringList names = FuncaoGeral::Descomprimir(pack, parts.path(), FuncaoGeral::kMaxBytesPacoteBackup);
    EXPECT_TRUE(QFile::remove(parts.filePath(kFbkPrincipal)));
    db::Services::backup(paramsFor(database), parts.filePath(kFbkPrincipal));
    QStringList paths;
    for (const QString& n : names)
        paths << parts.filePath(n);
    const QString made = parts.filePath("OUTRO.BKP");
    FuncaoGeral::Comprimir(made, paths);
    return made;
}

std::int64_t intrusos(const QString& database)
{
    return scalarOf(database, "SELECT COUNT(*) FROM USUARIONEW WHERE NOME_USUARIO = 'INTRUSO'").toInt();
}

// A pack whose main database looks like ours (the nine tables and columns of the
// look) and whose connect trigger writes an operator into the live main database
// and into another one through EXECUTE STATEMENT ... ON EXTERNAL: the restored
// file is looked at without its triggers, refused for the code this system did
// not create, and discarded; no operator reaches either database, the other one
// keeps every byte, the live ones every page but the engine's bookkeeping, and the
// message box says why.
TEST_F(RestoreRefusals, APackWhoseMainDatabaseCarriesForeignCodeRunsNoneOfIt)
{
    Site s("B", "N", 0);
    testsupport::TestDatabase other;
    QTemporaryDir parts;
    const QString lookAlike = parts.filePath("parecido.fdb");
    accesstest::createLookAlike(lookAlike, {s.files.mainPath(), other.mainPath()});
    const QString made = packWithMain(parts, pack, lookAlike);
    const QByteArray otherBefore = accesstest::bytesOf(other.mainPath());
    // The live files as the restore finds them.
    s.dm.disconnectAll();
    std::vector<QList<QByteArray>> liveBefore;
    for (const QString& live : {s.files.mainPath(), s.files.auditPath()})
        liveBefore.push_back(accesstest::pagesBesideBookkeeping(live, true));
    s.dm.connectMain(paramsFor(s.files.mainPath()));
    s.dm.connectAudit(paramsFor(s.files.auditPath()));

    const RestoreResult r = s.backup->restore(made);

    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(s.lastMessage(),
              kMsgRestauraCodigoEstranho.arg(kFbkPrincipal, "um banco de dados",
                                             "código que este sistema não criou (gatilho AO_CONECTAR)")
                  + QStringLiteral("\rFalhou a restauração de: %1\rNenhum banco de dados foi alterado.")
                        .arg(s.files.mainPath()));
    EXPECT_TRUE(accesstest::bytesOf(other.mainPath()) == otherBefore);
    s.dm.disconnectAll();
    int i = 0;
    for (const QString& live : {s.files.mainPath(), s.files.auditPath()})
        EXPECT_TRUE(accesstest::pagesBesideBookkeeping(live, true) == liveBefore[std::size_t(i++)])
            << live.toStdString();
    EXPECT_EQ(intrusos(s.files.mainPath()), 0);
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_FALSE(QFileInfo::exists(s.files.mainPath() + kStagedSuffix));

    // The fixture does what it claims: the file opened with its triggers on writes.
    db::Attachment::attach(paramsFor(lookAlike)).detach();
    EXPECT_EQ(intrusos(other.mainPath()), 1);
}

// A pack whose main database is a copy of ours whose pay events and funding
// sources were given columns named to become code once the login's upkeep pastes
// them into an audit trigger (LOG_PROVENTOS and LOG_FONTE dropped, that step not
// recorded): the restored file is refused for its names before it is put in use,
// naming the first; the database the code writes into keeps every byte and the
// live databases every page but the engine's bookkeeping.
TEST_F(RestoreRefusals, APackWhoseMainDatabaseHasColumnsNamedToBecomeCodeIsRefusedNamingThem)
{
    Site s("B", "N", 0);
    QTemporaryDir parts;
    const QString alvo = parts.filePath("alvo.fdb");
    accesstest::createTarget(alvo);
    const QString colunas = parts.filePath("colunas.fdb");
    {
        testsupport::TestDatabase own;
        ASSERT_TRUE(QFile::copy(own.mainPath(), colunas));
    }
    for (const char* table : {"PROVENTOS", "FONTE"})
        accesstest::craftColumns(colunas, table, alvo);
    accesstest::forgetAddLog(colunas);
    const QString made = packWithMain(parts, pack, colunas);
    const QByteArray alvoBefore = accesstest::bytesOf(alvo);
    s.dm.disconnectAll();
    std::vector<QList<QByteArray>> liveBefore;
    for (const QString& live : {s.files.mainPath(), s.files.auditPath()})
        liveBefore.push_back(accesstest::pagesBesideBookkeeping(live, true));
    s.dm.connectMain(paramsFor(s.files.mainPath()));
    s.dm.connectAudit(paramsFor(s.files.auditPath()));

    const RestoreResult r = s.backup->restore(made);

    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.restored);
    EXPECT_EQ(s.lastMessage(),
              kMsgRestauraCodigoEstranho.arg(kFbkPrincipal, "um banco de dados",
                                             "nomes que este sistema não cria (coluna FONTE.\"A)THEN--\", coluna "
                                             "FONTE.\"\\nEXECUTE STATEMENT NEW.B;/*\", coluna FONTE.\"*/IF(NEW.--\" e "
                                             "mais 5)")
                  + QStringLiteral("\rFalhou a restauração de: %1\rNenhum banco de dados foi alterado.")
                        .arg(s.files.mainPath()));
    EXPECT_TRUE(accesstest::bytesOf(alvo) == alvoBefore);
    EXPECT_EQ(accesstest::targetRows(alvo), 0);
    s.dm.disconnectAll();
    int i = 0;
    for (const QString& live : {s.files.mainPath(), s.files.auditPath()})
        EXPECT_TRUE(accesstest::pagesBesideBookkeeping(live, true) == liveBefore[std::size_t(i++)])
            << live.toStdString();
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_FALSE(QFileInfo::exists(s.files.mainPath() + kStagedSuffix));

    // The fixture does what it claims once the names are pasted.
    accesstest::createPastedAuditTrigger(colunas, "PROVENTOS");
    accesstest::insertEvent(colunas, 22);
    EXPECT_EQ(accesstest::targetRows(alvo), 1);
}

// A pack of ours whose main database lacks the column the restore writes the
// pack's number into: the box says so, and nothing is replaced.
TEST_F(RestoreRefusals, APackWithoutTheBackupNumberColumnSaysSoInItsMessage)
{
    QTemporaryDir parts;
    const QString semVersao = parts.filePath("sem_versao.fdb");
    {
        testsupport::TestDatabase own;
        ASSERT_TRUE(QFile::copy(own.mainPath(), semVersao));
    }
    run(semVersao, "ALTER TABLE PARAMS_SYSTEM DROP VERSAO_BANCO");
    run(semVersao, kInsertEntity, {{"CNPJ", kCnpj}});
    const QString made = packWithMain(parts, pack, semVersao);

    Site s("B", "N", 0);
    const RestoreResult r = s.backup->restore(made);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.lastMessage(), kMsgRestauraSemVersao.arg(kFbkPrincipal)
                                   + QStringLiteral("\rFalhou a restauração de: %1\rNenhum banco de dados foi alterado.")
                                         .arg(s.files.mainPath()));
    EXPECT_EQ(s.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_EQ(s.versao().toInt(), 0);
    EXPECT_TRUE(s.dm.isMainConnected());
}

// A read-only operator (no change right on "Criar/Restaurar Backup") gets
// neither a copy of the whole payroll nor a restore; nothing moves.
TEST_F(RestoreRefusals, AReadOnlyOperatorNeitherBacksUpNorRestores)
{
    Site a("A", "S", 4);
    a.mayChange = false;
    const QString packA = a.root.filePath("escolhido/copia.bkp");
    EXPECT_FALSE(a.backup->backup(packA, TipoBackup::Principal).ok);
    EXPECT_EQ(a.asked, QStringList{"U000060S/EDITAR"});
    EXPECT_FALSE(QFileInfo::exists(packA));
    EXPECT_EQ(a.versao().toInt(), 4);
    EXPECT_EQ(a.inst(), "S");
    EXPECT_TRUE(QDir(a.work()).entryList(QDir::Files).isEmpty());

    Site b("B", "N", 0);
    b.mayChange = false;
    EXPECT_FALSE(b.backup->restore(pack).ok);
    EXPECT_EQ(b.asked, QStringList{"U000060S/EDITAR"});
    EXPECT_TRUE(b.questions.isEmpty());
    EXPECT_EQ(b.markers(), (QStringList{"B", "B", "B"}));
    EXPECT_EQ(b.versao().toInt(), 0);
    EXPECT_TRUE(QDir(b.work()).entryList(QDir::Files).isEmpty());   // nothing was even unpacked
}

// The full database backups never stay in temp/, whatever the outcome; packs
// and work files are the owner's only; the sequence rises only with the pack.
TEST_F(RestoreRefusals, NoWorkFilesStayAndPacksAreOwnerOnly)
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    Site a("A", "S", 6);
    // While the databases are being saved (a kill here leaves no pack) the
    // sequence is still the installation's, and the work files are the owner's.
    QStringList seen;
    a.ctx.onLine = [&](const QString&) {
        if (seen.isEmpty()) {
            seen << a.versao().toString();
            const QFileInfo ini(a.work() + kBkpIni);
            seen << QString::number(int(ini.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
        }
    };
    a.backup = std::make_unique<Backup>(a.dm, a.ctx);
    // The pack is the owner's only at every moment: created so, never narrowed afterwards (a mode
    // change is an attribute event in the folder), whatever the umask.
    ASSERT_TRUE(QDir().mkpath(a.root.filePath("BKP")));
    FileModeWatch watch(a.root.filePath("BKP"));
    ASSERT_TRUE(watch.ok());
    const mode_t umaskAnterior = ::umask(022);
    const BackupResult made = a.backup->backup(a.root.filePath("BKP/A.bkp"), TipoBackup::Principal);
    ::umask(umaskAnterior);
    ASSERT_TRUE(made.ok) << a.lastMessage().toStdString();
    const FileModeWatch::Seen seen_ = watch.read();
    EXPECT_FALSE(seen_.created.isEmpty());
    EXPECT_TRUE(seen_.changed.isEmpty()) << seen_.changed.join(u',').toStdString();
    EXPECT_EQ(QDir(a.root.filePath("BKP")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.bkp"});
    EXPECT_EQ(seen, (QStringList{"6", "0"}));
    EXPECT_EQ(a.versao().toInt(), 7);
    const QFileDevice::Permissions perms = QFile::permissions(made.packPath);
    EXPECT_EQ(perms & ownerOnly, ownerOnly);
    EXPECT_EQ(int(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                           | QFileDevice::WriteOther)),
              0);
    EXPECT_TRUE(QDir(a.work()).entryList(QDir::Files).isEmpty());

    // A pack that cannot be written: no sequence raised, no work file left.
    Site b("B", "S", 2);
    QFile blocker(b.root.filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(b.backup->backup(b.root.filePath("arquivo/dentro.bkp"), TipoBackup::Principal).ok);
    EXPECT_EQ(b.versao().toInt(), 2);
    EXPECT_EQ(b.inst(), "S");
    EXPECT_TRUE(QDir(b.work()).entryList(QDir::Files).isEmpty());

    // A refused restore leaves no unpacked backup behind either.
    Site c("C", "S", 0);
    EXPECT_FALSE(c.backup->restore(pack).ok);
    EXPECT_EQ(c.lastMessage(), kMsgRestauraEmPrincipal);
    EXPECT_TRUE(QDir(c.work()).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------- on a server

// An installation laid out as scripts/run lays it out (bin/connection.xml,
// dados/folha.fdb and auditoria.fdb, temp/, config/seguranca.ini) whose
// databases the private server serves: the connection list names them by
// address and port. Marker, role and sequence are written before the server
// opens the files.
struct ServerSite
{
    const testsupport::LowHashCost lowHashCost;   // the reserved operator's password the site keeps
    testsupport::FirebirdServer& server;
    QTemporaryDir dir;
    AccessSettings settings;

    ServerSite(testsupport::FirebirdServer& s, const QString& marker, const QString& inst, int versao) : server(s)
    {
        testsupport::TestDatabase files;
        const Statements marca{{"create table MARCA_TESTE (NOME varchar(20))", {}},
                               {"insert into MARCA_TESTE (NOME) values (:N)", {{"N", marker}}}};
        Statements main{{kInsertEntity, {{"CNPJ", kCnpj}}},
                        {"update PARAMS_SYSTEM set INST_PRINCIPAL = :I, VERSAO_BANCO = :V", {{"I", inst}, {"V", versao}}}};
        main.insert(main.end(), marca.begin(), marca.end());
        runEach(paramsFor(files.mainPath()), main);
        runEach(paramsFor(files.auditPath()), marca);
        for (const char* sub : {"bin", "dados", "config"})
            QDir(dir.path()).mkpath(sub);
        sys::createPrivateFolder(root() + "temp");
        EXPECT_TRUE(QFile::copy(files.mainPath(), mainFile()));
        EXPECT_TRUE(QFile::copy(files.auditPath(), auditFile()));
        settings.setDatabaseUser(server.user());
        settings.setDatabasePassword(server.password());
        settings.setRootPassword(accesstest::kRootPassword);
        settings.save(root());
        accesstest::writeConnectionList(listFile(), {{"Servidor", server.remotePath(mainFile()), "S"}});
    }

    QString root() const { return dir.path() + "/"; }
    QString programFolder() const { return root() + "bin/"; }
    QString listFile() const { return root() + "bin/connection.xml"; }
    QString mainFile() const { return root() + "dados/folha.fdb"; }
    QString auditFile() const { return root() + "dados/auditoria.fdb"; }
    // The main database the connection list names now.
    QString caminho() const
    {
        ds::ClientDataset list;
        ConnectionList::load(list, listFile());
        const auto c = ConnectionList::current(list);
        return c ? c->caminho.trimmed() : QString();
    }
    QString value(const QString& database, const QString& sql) const
    {
        db::Attachment att = db::Attachment::attach(settings.connectParams(database));
        db::Transaction tx(att);
        const QString v = db::scalar(tx, sql).toString().trimmed();
        tx.commit();
        att.detach();
        return v;
    }
    // Files a restore on the server left in dados/ under a restored name.
    QStringList restoredFiles() const
    {
        return QDir(root() + "dados").entryList({"*-restauracao-*"}, QDir::Files, QDir::Name);
    }
};

testsupport::FirebirdServer* privateServer()
{
    try {
        return &testsupport::FirebirdServer::shared();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

// The database in use on a server is never written over: the restore makes
// new files beside it, and only the connection list, rewritten whole, puts
// them in use. Killed at any step, the next login finds a whole, usable pair
// of databases (the previous one, or the restored one once the list names
// it), and the previous files always stay as they were.
TEST_F(RestoreRefusals, OnAServerAKillAtAnyStepLeavesAWholeDatabaseInUse)
{
    testsupport::FirebirdServer* server = privateServer();
    ASSERT_TRUE(server);
    struct Case
    {
        const char* step;
        bool switched;
    };
    const Case cases[] = {
        {"linha:30", false},                   // inside the main database's restore
        {"restaurado dodudi.fbk", false},
        {"restaurado auditoria.fbk", false},
        {"papel", false},                      // the pack's role written into the new main database
        {"lista", true},                       // the list names the restored database
        {"", true},                            // no kill: the whole restore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ServerSite b(*server, "B", "N", 0);
        const QString previous = b.caminho();
        QProcess child;
        child.start(QStringLiteral(ZZ_RESTORE_SERVER_CHILD), {b.dir.path(), pack, c.step});
        ASSERT_TRUE(child.waitForFinished(180000));
        const QString childErr = QString::fromLocal8Bit(child.readAllStandardError());
        if (*c.step)
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << childErr.toStdString();
        else
            ASSERT_EQ(child.exitCode(), 0) << childErr.toStdString();

        const QString now = b.caminho();
        EXPECT_EQ(now != previous, c.switched) << now.toStdString();
        if (c.switched) {
            EXPECT_EQ(ConnectionList::databaseFolder(now), ConnectionList::databaseFolder(previous));
            EXPECT_FALSE(ConnectionList::restoreTag(now).isEmpty()) << now.toStdString();
        }
        // The next login opens the database the list names and the audit database beside it.
        accesstest::RecordingSink sink;
        TDm dm(&sink);
        LoginContext ctx;
        ctx.programFolder = b.programFolder();
        ctx.installationRoot = b.root();
        ctx.messages = &sink;
        Login login(dm, ctx);
        const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);
        ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn) << sink.texts().join("|").toStdString();
        const QString audit = dm.IBDAuditoria.databaseName();
        dm.disconnectAll();
        EXPECT_EQ(audit, ConnectionList::companionDatabase(now, kAuditDatabaseName));
        const QString marker = c.switched ? "A" : "B";
        EXPECT_EQ(b.value(now, "select NOME from MARCA_TESTE"), marker);
        EXPECT_EQ(b.value(audit, "select NOME from MARCA_TESTE"), marker);
        EXPECT_EQ(b.value(now, "select INST_PRINCIPAL || VERSAO_BANCO from PARAMS_SYSTEM"), c.switched ? "S3" : "N0");
        // The previous pair was never written and stays usable.
        EXPECT_EQ(b.value(previous, "select NOME from MARCA_TESTE"), "B");
        EXPECT_EQ(b.value(server->remotePath(b.auditFile()), "select NOME from MARCA_TESTE"), "B");
    }
}

// A restore on a server that fails, or that this installation may not run,
// leaves the list and the database in use as they were and no restored file
// behind.
TEST_F(RestoreRefusals, OnAServerAFailedOrRefusedRestoreChangesNothing)
{
    testsupport::FirebirdServer* server = privateServer();
    ASSERT_TRUE(server);
    // The pack with a damaged audit backup.
    QTemporaryDir parts;
    QStringList names = FuncaoGeral::Descomprimir(pack, parts.path(), FuncaoGeral::kMaxBytesPacoteBackup);
    {
        QFile f(parts.filePath("auditoria.fbk"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() / 3));
    }
    QStringList paths;
    for (const QString& n : names)
        paths << parts.filePath(n);
    const QString damaged = parts.filePath("DANIFICADO.BKP");
    FuncaoGeral::Comprimir(damaged, paths);

    struct Case
    {
        const char* name;
        QString pack;
        bool mayChange;
        bool otherList;   // the list's current row names another database
        QString message;
    };
    const Case cases[] = {
        {"damaged audit backup", damaged, true, false, kMsgRestauraErroServico},
        {"read-only operator", pack, false, false, QString()},
        {"the list names another database", pack, true, true, kMsgRestauraSemConexao.section('%', 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerSite b(*server, "B", "N", 0);
        const QString inUse = server->remotePath(b.mainFile());
        if (c.otherList)
            accesstest::writeConnectionList(b.listFile(), {{"Servidor", inUse, "N"}, {"Outra", "/outra/folha.fdb", "S"}});
        const QString listBefore = b.caminho();
        accesstest::RecordingSink sink;
        TDm dm(&sink);
        dm.connectMain(b.settings.connectParams(inUse));
        dm.connectAudit(b.settings.connectParams(server->remotePath(b.auditFile())));
        BackupContext ctx;
        ctx.installationRoot = b.root();
        ctx.programFolder = b.programFolder();
        ctx.settings = b.settings;
        ctx.messages = &sink;
        ctx.confirm = [](const QString&) { return true; };
        ctx.checarpermissoes = [&c](const QString&, const QString&) { return c.mayChange; };
        Backup backup(dm, ctx);
        const RestoreResult r = backup.restore(c.pack);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.restored);
        const QString last = sink.shown.empty() ? QString() : sink.shown.back().text;
        if (c.message.isEmpty())
            EXPECT_TRUE(sink.shown.empty()) << last.toStdString();
        else
            EXPECT_TRUE(last.startsWith(c.message)) << last.toStdString();
        EXPECT_TRUE(dm.isMainConnected());
        EXPECT_EQ(dm.DOZAridad.databaseName(), inUse);
        dm.disconnectAll();
        EXPECT_EQ(b.caminho(), listBefore);
        EXPECT_EQ(b.restoredFiles(), QStringList());
        EXPECT_EQ(b.value(inUse, "select NOME from MARCA_TESTE"), "B");
        EXPECT_EQ(b.value(inUse, "select INST_PRINCIPAL || VERSAO_BANCO from PARAMS_SYSTEM"), "N0");
    }
}

} // namespace backup_test
