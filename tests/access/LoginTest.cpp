#include "AccessTestSupport.h"
#include "CraftedColumns.h"
#include "FirebirdServer.h"
#include "LowHashCost.h"
#include "access/AccessSettings.h"
#include "access/ConnectionList.h"
#include "access/Login.h"
#include "access/PasswordHash.h"
#include "access/AuditTriggers.h"
#include "access/SchemaUpgrade.h"
#include "data/TDm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace acesso;
using accesstest::RecordingSink;

namespace {

class LoginTest : public ::testing::Test
{
protected:
    // The accounts' hashes are cheap here; a test that compares what refusals cost resets this first.
    std::optional<testsupport::LowHashCost> lowHashCost{std::in_place};
    std::unique_ptr<accesstest::Installation> inst = std::make_unique<accesstest::Installation>();
    RecordingSink sink;
    TDm dm{&sink};
    QStringList calls;
    bool upkeepContinues = true;
    QString simConnectedTo;

    Login makeLogin(std::function<bool(const QString&, const QString&)> verify = {})
    {
        LoginContext ctx;
        ctx.verifyPassword = std::move(verify);
        ctx.programFolder = inst->programFolder();
        ctx.installationRoot = inst->root();
        ctx.messages = &sink;
        ctx.connectSim = [this](const db::ConnectParams& p) { simConnectedTo = p.database; };
        ctx.disconnectSim = [this] { calls << "sim off"; };
        LoginSteps steps;
        steps.schemaUpkeep = [this](TDm& d, bool scripts) {
            EXPECT_TRUE(d.VADIravid.isActive());
            calls << (scripts ? "upkeep+scripts" : "upkeep");
            return upkeepContinues;
        };
        steps.activateAuditTriggers = [this](TDm&) { calls << "triggers"; };
        steps.mainCaption = [](TDm&) { return QStringLiteral("Folha - Entidade"); };
        return Login(dm, ctx, steps);
    }

    void config(const QString& assignments)
    {
        accesstest::run(inst->db.mainPath(), "UPDATE PARAMS_SYSTEM SET " + assignments);
    }

    std::int64_t loginCount() { return db::scalar(dm.VADIravid, "SELECT ID_CONECTION FROM PARAMS_SYSTEM").toInt(); }

    // The reserved operator, its password changed from the shipped one.
    LoginResult rootLogin(Login& login)
    {
        inst->setRootPassword();
        return login.BtOkClick("root", accesstest::kRootPassword);
    }
};

} // namespace

TEST_F(LoginTest, OperatorLogsInAndTheMainWindowGetsEverythingItShows)
{
    accesstest::addOperator(inst->db.mainPath(), "maria", "Senha8");
    config("UF = 'CE', COMP_ABERTA = '202405', INST_PRINCIPAL = 'S', ID_CONECTION = 41");
    Login login = makeLogin();

    // Name in capitals and blanks around both: the name is taken in lower case,
    // the password exactly as typed.
    const LoginResult r = login.BtOkClick("  MARIA ", " Senha8 ");
    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn) << sink.texts().join("|").toStdString();
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(login.operatorChecked());
    const LoginValues& v = r.values;
    EXPECT_EQ(v.NOME_U, "maria");
    EXPECT_FALSE(v.reservedOperator);
    EXPECT_EQ(v.COD_UF_ENTIDADE, "CE");
    EXPECT_EQ(v.comp_aberta, "202405");
    EXPECT_EQ(v.comp_aberta_normal, "202405");
    EXPECT_EQ(v.connectionName, "Local");
    EXPECT_EQ(v.statusPanels[0], " Usuário: maria");
    EXPECT_TRUE(v.statusPanels[1].startsWith("Zevor Ozoze - Versão: "));
    EXPECT_EQ(v.statusPanels[1].count('.'), 3);
    EXPECT_EQ(v.statusPanels[2], "Banco de dados selecionado : Local");
    EXPECT_EQ(v.caption, "Folha - Entidade");
    EXPECT_TRUE(v.mostrarApropriacoes);
    EXPECT_FALSE(v.simConnected);
    EXPECT_EQ(calls, QStringList({"sim off", "upkeep", "triggers"}));

    EXPECT_TRUE(dm.IBDAuditoria.isConnected());
    EXPECT_EQ(dm.contextUser(), "maria");
    EXPECT_EQ(loginCount(), 42);

    // Log-off and a new login: the databases are connected again and the count rises again.
    EXPECT_EQ(login.BtOkClick("maria", "Senha8").outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(loginCount(), 43);
}

TEST_F(LoginTest, WrongOrMissingCredentialsKeepTheFormOpen)
{
    accesstest::addOperator(inst->db.mainPath(), "maria", "Senha8");
    Login login = makeLogin();
    struct Case
    {
        const char* name;
        const char* password;
        const QString& message;
    };
    const Case cases[] = {
        {"maria", "senha8", kMsgUsuarioSenhaInvalido},   // the password's case counts
        {"maria", "Senha9", kMsgUsuarioSenhaInvalido},
        {"jose", "Senha8", kMsgUsuarioSenhaInvalido},
        {"root", "Senha8", kMsgUsuarioSenhaInvalido},
        {"mariazinha", "Senha8", kMsgUsuarioSenhaInvalido},   // longer than any account name
        {"maria", "   ", kMsgNomeSenhaVazio},
        {"", "Senha8", kMsgNomeSenhaVazio},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        const LoginResult r = login.BtOkClick(c.name, c.password);
        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain) << c.name << "/" << c.password;
        EXPECT_TRUE(r.focusName);
        EXPECT_EQ(sink.texts(), QStringList({c.message})) << c.name << "/" << c.password;
        EXPECT_FALSE(login.operatorChecked());
    }
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(loginCount(), 0);
}

// The shipped password is printed where anyone may read it: with it the
// reserved operator reaches only the change of it, and after the change it
// no longer opens anything.
TEST_F(LoginTest, ReservedOperatorWithTheShippedPasswordReachesOnlyItsChange)
{
    const QString shipped = "629460836";   // the hash config/seguranca.ini ships
    Login login = makeLogin();
    LoginResult r = login.BtOkClick("root", shipped);
    EXPECT_EQ(r.outcome, LoginOutcome::ChangeRootPassword);
    EXPECT_FALSE(login.operatorChecked());
    EXPECT_TRUE(calls.isEmpty());   // no schema upkeep, no audit triggers
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(dm.contextUser().isEmpty());
    EXPECT_TRUE(r.values.NOME_U.isEmpty());
    // The check alone refuses it too, while the setting still holds it.
    EXPECT_FALSE(login.usuario_OK("root", shipped));
    EXPECT_FALSE(login.usuario_OK(" ROOT ", shipped));

    // The change keeps its rules and never sets the shipped password again,
    // neither here nor from the machine's administrator (--senha-root).
    using R = std::optional<QString>;
    EXPECT_EQ(AccessSettings::changeRootPassword(inst->root(), shipped, "Nova#Raiz1", "Nova#Raiz2"),
              R(kMsgSenhaRootConfirmacao));
    EXPECT_EQ(AccessSettings::changeRootPassword(inst->root(), shipped, shipped, shipped), R(kMsgSenhaRootInicial));
    EXPECT_EQ(AccessSettings::changeRootPassword(inst->root(), QString(), shipped, shipped, false),
              R(kMsgSenhaRootInicial));
    EXPECT_EQ(AccessSettings::changeRootPassword(inst->root(), shipped, "Nova#Raiz1", "Nova#Raiz1"), R());

    EXPECT_EQ(login.BtOkClick("root", shipped).outcome, LoginOutcome::TryAgain);
    EXPECT_EQ(sink.texts(), QStringList({kMsgUsuarioSenhaInvalido}));
    r = login.BtOkClick("ROOT", "Nova#Raiz1");
    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn);
    EXPECT_TRUE(r.values.reservedOperator);
    // The reserved operator may apply the update scripts.
    EXPECT_EQ(calls, QStringList({"sim off", "upkeep+scripts", "triggers"}));

    // An account row under the reserved name never stands in for it.
    accesstest::addOperator(inst->db.mainPath(), "root", "conta");
    sink.shown.clear();
    EXPECT_EQ(login.BtOkClick("root", "conta").outcome, LoginOutcome::TryAgain);
    EXPECT_EQ(sink.texts(), QStringList({kMsgUsuarioSenhaInvalido}));
    EXPECT_TRUE(login.usuario_OK(" root ", "Nova#Raiz1"));
    EXPECT_FALSE(login.usuario_OK("root", "conta"));
}

TEST_F(LoginTest, UpdateScriptsOnlyForTheReadRightOnTheirCodeAndTheUpkeepMayEndTheProgram)
{
    accesstest::addOperator(inst->db.mainPath(), "ana", "a1");
    accesstest::addOperator(inst->db.mainPath(), "bia", "b1");
    accesstest::addRights(inst->db.mainPath(), "ana", kScriptsPermissionCode, true, false, false, false);
    accesstest::addRights(inst->db.mainPath(), "bia", kScriptsPermissionCode, false, true, true, true);
    Login login = makeLogin();
    ASSERT_EQ(login.BtOkClick("ana", "a1").outcome, LoginOutcome::LoggedIn);
    ASSERT_EQ(login.BtOkClick("bia", "b1").outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(calls.filter("upkeep"), QStringList({"upkeep+scripts", "upkeep"}));

    upkeepContinues = false;
    calls.clear();
    EXPECT_EQ(login.BtOkClick("ana", "a1").outcome, LoginOutcome::EndProgram);
    EXPECT_FALSE(calls.contains("triggers"));
}

TEST_F(LoginTest, WithoutTheAuditDatabaseTheProgramEnds)
{
    accesstest::addOperator(inst->db.mainPath(), "maria", "Senha8");
    ASSERT_TRUE(QFile::remove(inst->db.auditPath()));
    Login login = makeLogin();
    const LoginResult r = login.BtOkClick("maria", "Senha8");
    EXPECT_EQ(r.outcome, LoginOutcome::EndProgram);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].title, "Atenção");
    EXPECT_EQ(sink.shown[0].text, kMsgAuditoriaNaoEncontrado);
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    EXPECT_FALSE(login.operatorChecked());
}

TEST_F(LoginTest, AuditDatabaseNamedInCapitalsIsFound)
{
    ASSERT_TRUE(QFile::rename(inst->db.auditPath(), inst->db.dir() + "/AUDITORIA.FDB"));
    Login login = makeLogin();
    EXPECT_EQ(rootLogin(login).outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(dm.IBDAuditoria.databaseName(), inst->db.dir() + "/AUDITORIA.FDB");
}

// Refusing a name without an account does the same work as refusing a wrong
// password: one hash verification each, so the time tells nothing.
TEST_F(LoginTest, UnknownNamesRunOneVerificationLikeAWrongPassword)
{
    lowHashCost.reset();   // the account's hash and the dummy one at the program's cost
    accesstest::addOperator(inst->db.mainPath(), "maria", "Senha8", "PERSONAL", acesso::PasswordHash::interactiveCost());
    QStringList verified;
    Login login = makeLogin([&](const QString& hash, const QString& password) {
        verified << hash;
        return acesso::PasswordHash::verify(hash, password);
    });
    const struct
    {
        const char* name;
        const char* password;
        bool known;
    } cases[] = {
        {"maria", "Senha9", true},
        {"jose", "Senha8", false},
        {"mariazinha", "Senha8", false},
    };
    const QString storedCost =
        accesstest::scalarOf(inst->db.mainPath(), "SELECT SENHA_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = 'maria'")
            .toString()
            .section('$', 3, 3);
    ASSERT_EQ(storedCost, QString::fromLatin1("m=%1,t=%2,p=1")
                              .arg(acesso::PasswordHash::interactiveCost().memoryBytes / 1024)
                              .arg(acesso::PasswordHash::interactiveCost().operations));
    for (const auto& c : cases) {
        verified.clear();
        EXPECT_EQ(login.BtOkClick(c.name, c.password).outcome, LoginOutcome::TryAgain) << c.name;
        ASSERT_EQ(verified.size(), 1) << c.name;
        EXPECT_TRUE(acesso::PasswordHash::isHash(verified.front())) << c.name;
        EXPECT_EQ(verified.front() == acesso::PasswordHash::dummyHash(), !c.known) << c.name;
        // The same work: the dummy hash's cost ("m=...,t=...,p=...") is the account's.
        EXPECT_EQ(verified.front().section('$', 3, 3), storedCost) << c.name;
    }
    verified.clear();
    EXPECT_EQ(login.BtOkClick("maria", "Senha8").outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(verified.size(), 1);
}

TEST_F(LoginTest, ConnectionListProblemsAreReportedAndNothingIsConnected)
{
    Login login = makeLogin();
    // No list at all.
    QFile::remove(inst->listFile());
    EXPECT_EQ(rootLogin(login).outcome, LoginOutcome::TryAgain);
    EXPECT_EQ(sink.texts(), QStringList({kMsgConfigureCaminho}));
    // A list without a current row.
    sink.shown.clear();
    accesstest::writeConnectionList(inst->listFile(), {{"Local", inst->db.mainPath(), "N"}});
    EXPECT_EQ(rootLogin(login).outcome, LoginOutcome::TryAgain);
    EXPECT_EQ(sink.texts(), QStringList({kMsgConfigureCaminho}));
    EXPECT_FALSE(dm.isMainConnected());
    // A current row whose database cannot be opened: the application handler's message.
    sink.shown.clear();
    accesstest::writeConnectionList(inst->listFile(), {{"Sumiu", inst->db.dir() + "/sumiu.fdb", "S"}});
    EXPECT_EQ(rootLogin(login).outcome, LoginOutcome::TryAgain);
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_FALSE(dm.isMainConnected());
    // A damaged list (a row before the fields it uses, as a bad copy on the
    // server share would bring): refused with the file's name, nothing connected.
    sink.shown.clear();
    {
        QFile f(inst->listFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                R"(<ROW NOME="Local" CAMINHO="/x.fdb" ATUAL="S"/><FIELD attrname="NOME" fieldtype="string" WIDTH="30"/>)"
                R"(</FIELDS></METADATA><ROWDATA></ROWDATA></DATAPACKET>)");
    }
    EXPECT_EQ(rootLogin(login).outcome, LoginOutcome::TryAgain);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.texts().front().contains(inst->listFile())) << sink.texts().front().toStdString();
    EXPECT_FALSE(dm.isMainConnected());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LoginTest, ANewerServerCopyOfTheListIsUsedAtTheNextLogin)
{
    QTemporaryDir server;
    QDir(server.path()).mkpath("bin");
    accesstest::writeConnectionList(inst->listFile(), {{"Velha", inst->db.dir() + "/velha.fdb", "S"}});
    QFile local(inst->listFile());
    ASSERT_TRUE(local.open(QIODevice::ReadWrite));
    local.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    local.close();
    accesstest::writeConnectionList(server.path() + "/bin/connection.xml", {{"Servidor", inst->db.mainPath(), "S"}});
    QFile ini(inst->programDir.filePath("servidor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[dados]\r\nservidor=" + server.path() + "\r\n").toUtf8());
    ini.close();

    Login login = makeLogin();
    const LoginResult r = rootLogin(login);
    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(r.values.connectionName, "Servidor");
}

TEST_F(LoginTest, SimHistoryAndAnexo27WhereTheyExist)
{
    inst = std::make_unique<accesstest::Installation>(true);
    config("UF = 'RN', CAMINHO_SIM = '" + inst->db.dir() + "', INST_PRINCIPAL = 'N'");
    Login login = makeLogin();
    LoginResult r = rootLogin(login);
    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(r.values.simConnected);
    EXPECT_EQ(simConnectedTo, inst->db.simPath());
    EXPECT_TRUE(r.values.anexo27Connected);
    EXPECT_TRUE(dm.IBDAnexo27.isConnected());
    // A reserve installation does not count its logins.
    EXPECT_EQ(loginCount(), 0);

    // Without the Anexo 27 database the RN login goes on after its message;
    // without a SIM folder nothing is connected and nothing is said about it.
    dm.disconnectAll();
    ASSERT_TRUE(QFile::remove(inst->db.anexo27Path()));
    config("CAMINHO_SIM = ''");
    simConnectedTo.clear();
    r = rootLogin(login);
    ASSERT_EQ(r.outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(sink.texts(), QStringList({kMsgAnexo27NaoEncontrado}));
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    EXPECT_FALSE(r.values.anexo27Connected);
    EXPECT_FALSE(r.values.simConnected);
    EXPECT_TRUE(simConnectedTo.isEmpty());
}


// The connection list names a Firebird file of another system, with an audit
// database beside it (or ours with another system's audit file beside it).
// The root login refuses it naming the file, before any upkeep, audit move or
// write: both files stay as they were and both connections are closed.
TEST_F(LoginTest, ADatabaseOfAnotherSystemIsRefusedAndLeftAsItWas)
{
    const QString foreignMain = "CREATE TABLE CLIENTES (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60));\n"
                                "CREATE TABLE PEDIDOS (ID INTEGER NOT NULL, CLIENTE INTEGER, VALOR NUMERIC(12,2));\n"
                                "INSERT INTO CLIENTES VALUES (1, 'Loja do Centro');\n"
                                "INSERT INTO PEDIDOS VALUES (1, 1, 10.50);";
    const QString foreignAudit = "CREATE TABLE EVENTOS (ID INTEGER NOT NULL, TEXTO VARCHAR(200));\n"
                                 "INSERT INTO EVENTOS VALUES (1, 'inicio');";
    struct Case
    {
        const char* name;
        bool mainForeign;
        bool auditForeign;
    };
    const Case cases[] = {
        {"another system's database, our audit database beside it", true, false},
        {"another system's database and audit file", true, true},
        {"our database, another system's audit file beside it", false, true},
    };
    inst->setRootPassword();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDatabase files;
        const QString main = c.mainForeign ? files.dir() + "/vendas.fdb" : files.mainPath();
        const QString audit = files.auditPath();
        if (c.mainForeign)
            accesstest::createForeignDatabase(main, foreignMain);
        if (c.auditForeign) {
            ASSERT_TRUE(QFile::remove(audit));
            accesstest::createForeignDatabase(audit, foreignAudit);
        }
        accesstest::writeConnectionList(inst->listFile(), {{"Vendas", main, "S"}});
        QStringList foreignFiles;
        if (c.mainForeign)
            foreignFiles << main;
        if (c.auditForeign)
            foreignFiles << audit;
        std::vector<QList<QByteArray>> before;
        for (const QString& f : foreignFiles)
            before.push_back(accesstest::pagesBesideBookkeeping(f));

        // The program's own login steps: the whole upkeep and the audit triggers.
        LoginContext ctx;
        ctx.programFolder = inst->programFolder();
        ctx.installationRoot = inst->root();
        ctx.messages = &sink;
        LoginSteps steps;
        UpgradeContext upgrade;
        upgrade.messages = &sink;
        steps.schemaUpkeep = SchemaUpgrade::loginStep(upgrade);
        steps.activateAuditTriggers = [](TDm& d) { activateAuditTriggers(d); };
        Login login(dm, ctx, steps);
        sink.shown.clear();
        const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);

        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        EXPECT_FALSE(login.operatorChecked());
        const QString refused = c.mainForeign ? main : audit;
        EXPECT_EQ(sink.shown.size(), 1u) << sink.texts().join("|").toStdString();
        EXPECT_EQ(sink.texts().value(0),
                  QStringLiteral("O arquivo %1 não é %2 deste sistema (faltam %3). Nenhum código dele nem do programa foi "
                                 "executado ali, nada foi gravado em suas tabelas e a conexão foi fechada.")
                      .arg(refused,
                           c.mainForeign ? "um banco de dados" : "um banco de dados de auditoria",
                           c.mainForeign ? "PARAMS_SYSTEM.CODIGO, PARAMS_SYSTEM.UF, USUARIONEW.NOME_USUARIO e mais 6"
                                         : "LOG_OPERATIONS.IDLOGOPER, LOG_OPERATIONS.TABLE_NAME, "
                                           "LOG_OPERATIONS.OPERATION e mais 4"));
        EXPECT_TRUE(!sink.shown.empty() && sink.shown[0].icon == data::MessageSink::Icon::Error);
        EXPECT_FALSE(dm.DOZAridad.isConnected());
        EXPECT_FALSE(dm.IBDAuditoria.isConnected());

        for (std::size_t i = 0; i < std::size_t(foreignFiles.size()); ++i) {
            const QList<QByteArray> after = accesstest::pagesBesideBookkeeping(foreignFiles[qsizetype(i)]);
            int changed = 0;
            for (qsizetype k = 0; k < std::min(after.size(), before[i].size()); ++k)
                changed += after[k] != before[i][k];
            EXPECT_EQ(after.size(), before[i].size()) << foreignFiles[qsizetype(i)].toStdString();
            EXPECT_EQ(changed, 0) << foreignFiles[qsizetype(i)].toStdString();
            for (const char* created : {"IT_ALTERA", "LOG_ORIGIN", "LOG_MOVED", "ATUALIZA_DDL"})
                EXPECT_EQ(accesstest::scalarOf(foreignFiles[qsizetype(i)],
                                               QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                                              "WHERE RDB$RELATION_NAME = '%1'").arg(created))
                              .toInt(),
                          0)
                    << created;
        }
    }
}

namespace {

// What the connect trigger of a foreign file wrote, read without running its triggers.
int visits(const db::ConnectParams& asAdministrator)
{
    db::ConnectParams p = asAdministrator;
    p.noDbTriggers = true;
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    const int n = db::scalar(tx, "SELECT COUNT(*) FROM VISITAS").toInt();
    tx.commit();
    att.detach();
    return n;
}

} // namespace

// The database login of the settings is an operator, not the engine's
// administrator, and the connection names another system's file whose connect
// trigger writes a row and whose commit trigger fails every commit but the
// administrator's. The look at it runs neither: embedded, it goes as the
// administrator; on a server, which will not let that operator leave the
// triggers off, nothing is attached. Either way the one message names the file.
TEST_F(LoginTest, AForeignDatabasesTriggersNeverRunWhateverOperatorTheSettingsName)
{
    inst->setRootPassword();
    const QString foreignSql =
        "CREATE TABLE VISITAS (QUEM VARCHAR(63), QUANDO TIMESTAMP);\n"
        "GRANT ALL ON VISITAS TO PUBLIC;\n"
        "CREATE EXCEPTION E_ALHEIO 'gatilho do arquivo alheio';\n"
        "SET TERM ^;\n"
        "CREATE TRIGGER AO_CONECTAR ACTIVE ON CONNECT AS BEGIN "
        "INSERT INTO VISITAS VALUES (CURRENT_USER, CURRENT_TIMESTAMP); END^\n"
        "CREATE TRIGGER AO_CONFIRMAR ACTIVE ON TRANSACTION COMMIT AS BEGIN "
        "IF (CURRENT_USER <> 'SYSDBA') THEN EXCEPTION E_ALHEIO; END^\n"
        "SET TERM ;^";
    const QString operatorPassword = "Op#Teste1";
    for (const bool onServer : {false, true}) {
        SCOPED_TRACE(onServer ? "server" : "embedded");
        testsupport::FirebirdServer* server = nullptr;
        if (onServer) {
            try {
                server = &testsupport::FirebirdServer::shared();
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
            // The operator as a user of the server.
            testsupport::TestDatabase any;
            db::ConnectParams admin;
            admin.database = server->remotePath(any.mainPath());
            admin.user = server->user();
            admin.password = server->password();
            admin.noDbTriggers = true;
            db::Attachment att = db::Attachment::attach(admin);
            db::Transaction tx(att);
            tx.executeImmediate(QStringLiteral("CREATE OR ALTER USER OPERADOR PASSWORD '%1'").arg(operatorPassword));
            tx.commit();
            att.detach();
        }
        AccessSettings settings = AccessSettings::load(inst->root());
        settings.setDatabaseUser("OPERADOR");
        settings.setDatabasePassword(operatorPassword);
        settings.save(inst->root());

        QTemporaryDir folder;
        const QString file = folder.filePath("vendas.fdb");
        accesstest::createForeignDatabase(file, foreignSql);
        const QString named = onServer ? server->remotePath(file) : file;
        // The file is read where the login reached it (a server holds what it opened).
        db::ConnectParams admin = accesstest::paramsFor(named);
        if (onServer) {
            admin.user = server->user();
            admin.password = server->password();
        }
        accesstest::writeConnectionList(inst->listFile(), {{"Vendas", named, "S"}});

        Login login = makeLogin();
        sink.shown.clear();
        const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);

        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        EXPECT_FALSE(dm.DOZAridad.isConnected());
        EXPECT_EQ(visits(admin), 0);
        ASSERT_EQ(sink.shown.size(), 1u) << sink.texts().join("|").toStdString();
        const QString text = sink.texts()[0];
        EXPECT_FALSE(text.contains("gatilho do arquivo alheio")) << text.toStdString();
        if (onServer)
            EXPECT_EQ(text, QStringLiteral("O arquivo %1 não foi aberto: para verificar, sem executar o código dele, que "
                                           "é um banco de dados deste sistema, o usuário OPERADOR do servidor precisa "
                                           "ser o SYSDBA, o dono do arquivo ou ter nele o papel RDB$ADMIN (usuario e "
                                           "papel em [banco] de config/seguranca.ini).")
                                .arg(named));
        else
            EXPECT_TRUE(text.startsWith(QStringLiteral("O arquivo %1 não é um banco de dados deste sistema").arg(file)))
                << text.toStdString();
        EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    }
}

// The settings name a database user who is not the administrator and lacks a
// right the login needs: the message names that user, the right and what it
// was refused on ("Você não tem permissão de leitura nesta área" named
// neither). Embedded, the look goes as the administrator, so the file opens;
// each right granted moves the refusal on to the next one the login needs.
TEST_F(LoginTest, ARightTheDatabaseUserLacksIsNamedWithThatUser)
{
    accesstest::addOperator(inst->db.mainPath(), "maria", "Senha8");
    AccessSettings settings = AccessSettings::load(inst->root());
    settings.setDatabaseUser("OPERADOR_FOLHA");
    settings.save(inst->root());
    const QString main = inst->db.mainPath();
    struct Step
    {
        const char* grant;   // given before the login (nullptr: nothing)
        const char* lacks;
    };
    const Step steps[] = {
        {nullptr, "de leitura (SELECT) na tabela USUARIONEW"},
        {"GRANT SELECT ON USUARIONEW TO OPERADOR_FOLHA", "de leitura (SELECT) na tabela USUARIO_TABELA"},
    };
    Login login = makeLogin();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lacks);
        if (step.grant)
            accesstest::run(main, QString::fromLatin1(step.grant));
        sink.shown.clear();
        const LoginResult r = login.BtOkClick("maria", "Senha8");
        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        ASSERT_EQ(sink.shown.size(), 1u) << sink.texts().join("|").toStdString();
        EXPECT_EQ(sink.shown[0].text, kMsgLoginSemPermissao.arg("OPERADOR_FOLHA", QString::fromUtf8(step.lacks), main))
            << sink.shown[0].text.toStdString();
        EXPECT_EQ(sink.shown[0].title, data::kAttentionTitle);
        EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Warning);
    }
}

namespace {

std::int64_t intruders(const QString& database)
{
    return accesstest::scalarOf(database, "SELECT COUNT(*) FROM USUARIONEW WHERE NOME_USUARIO = 'INTRUSO'").toInt();
}

} // namespace

// A file made to look like ours (the nine tables and columns of the look) whose
// connect trigger writes an operator into another database of ours through
// EXECUTE STATEMENT ... ON EXTERNAL: the look finds code this system did not
// create and refuses it by name before the trigger could run, and the other
// database keeps every byte. The same file opened with its triggers on (as
// the login did before) does write the operator.
TEST_F(LoginTest, ALookAlikeWithItsOwnConnectTriggerIsRefusedBeforeTheTriggerRuns)
{
    inst->setRootPassword();
    testsupport::TestDatabase other;
    QTemporaryDir folder;
    const QString file = folder.filePath("parecido.fdb");
    accesstest::createLookAlike(file, {other.mainPath()});
    accesstest::writeConnectionList(inst->listFile(), {{"Parecido", file, "S"}});
    const QByteArray before = accesstest::bytesOf(other.mainPath());

    Login login = makeLogin();
    sink.shown.clear();
    const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);

    EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
    EXPECT_FALSE(dm.DOZAridad.isConnected());
    ASSERT_EQ(sink.shown.size(), 1u) << sink.texts().join("|").toStdString();
    EXPECT_EQ(sink.texts()[0],
              QStringLiteral("O arquivo %1 não foi aberto: ele tem código que este sistema não criou (gatilho "
                             "AO_CONECTAR). Nenhum código dele nem do programa foi executado ali, nada foi gravado em "
                             "suas tabelas e a conexão foi fechada.")
                  .arg(file));
    EXPECT_EQ(sink.shown[0].icon, data::MessageSink::Icon::Error);
    EXPECT_TRUE(accesstest::bytesOf(other.mainPath()) == before);

    // The fixture does what it claims: attached with its triggers on, it writes.
    EXPECT_EQ(intruders(other.mainPath()), 0);
    db::Attachment::attach(accesstest::paramsFor(file)).detach();
    EXPECT_EQ(intruders(other.mainPath()), 1);
}

// A copy of our main database whose pay events and funding sources (both of the
// audit list) were given columns named to become code once pasted into the audit
// trigger the login's upkeep makes for a table without one (LOG_PROVENTOS and
// LOG_FONTE dropped, that step not recorded): the real login and its upkeep
// refuse the file at the look, naming the first such column, before anything of
// it or of the upkeep ran; the database the code writes into keeps every byte
// and the installation's databases every row. The trigger made by hand as a
// procedure that pastes the names makes it, fired by a new pay event (as the
// upkeep adds event 22), does write there.
TEST_F(LoginTest, ColumnsNamedToBecomeCodeAreRefusedBeforeTheUpkeepCouldPasteThem)
{
    inst->setRootPassword();
    QTemporaryDir folder;
    const QString alvo = folder.filePath("alvo.fdb");
    accesstest::createTarget(alvo);
    const QString main = inst->db.mainPath();
    for (const char* table : {"PROVENTOS", "FONTE"})
        accesstest::craftColumns(main, table, alvo);
    accesstest::forgetAddLog(main);
    const QByteArray alvoBefore = accesstest::bytesOf(alvo);
    const QStringList mainBefore = accesstest::rowsOf(main);
    const QStringList auditBefore = accesstest::rowsOf(inst->db.auditPath());

    LoginContext ctx;
    ctx.programFolder = inst->programFolder();
    ctx.installationRoot = inst->root();
    ctx.messages = &sink;
    LoginSteps steps;
    UpgradeContext upgrade;
    upgrade.messages = &sink;
    steps.schemaUpkeep = SchemaUpgrade::loginStep(upgrade);
    steps.activateAuditTriggers = [](TDm& d) { activateAuditTriggers(d); };
    Login login(dm, ctx, steps);
    // Twice, as an operator would start the program again after a login that
    // applied the update scripts and ended it: the audit trigger step runs then.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        sink.shown.clear();
        const LoginResult r = login.BtOkClick("root", accesstest::kRootPassword);
        dm.disconnectAll();
        EXPECT_EQ(r.outcome, LoginOutcome::TryAgain);
        EXPECT_FALSE(login.operatorChecked());
        EXPECT_EQ(sink.texts(),
                  QStringList{QStringLiteral(
                                  "O arquivo %1 não foi aberto: ele tem nomes que este sistema não cria (coluna "
                                  "FONTE.\"A)THEN--\", coluna FONTE.\"\\nEXECUTE STATEMENT NEW.B;/*\", coluna "
                                  "FONTE.\"*/IF(NEW.--\" e mais 5). Nenhum código dele nem do programa foi executado "
                                  "ali, nada foi gravado em suas tabelas e a conexão foi fechada.")
                                  .arg(main)});
        EXPECT_TRUE(!sink.shown.empty() && sink.shown[0].icon == data::MessageSink::Icon::Error);
    }
    EXPECT_TRUE(accesstest::bytesOf(alvo) == alvoBefore);
    EXPECT_EQ(accesstest::targetRows(alvo), 0);
    EXPECT_TRUE(accesstest::rowsOf(main) == mainBefore);
    EXPECT_TRUE(accesstest::rowsOf(inst->db.auditPath()) == auditBefore);
    EXPECT_EQ(accesstest::scalarOf(main, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                                         "('LOG_PROVENTOS', 'LOG_FONTE')")
                  .toInt(),
              0);

    // The fixture does what it claims once the names are pasted.
    accesstest::createPastedAuditTrigger(main, "PROVENTOS");
    EXPECT_TRUE(accesstest::scalarOf(main, "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                           "'LOG_PROVENTOS'")
                    .toString()
                    .contains("IF (NEW.A)THEN--"));
    accesstest::insertEvent(main, 22);
    EXPECT_EQ(accesstest::targetRows(alvo), 1);
}
