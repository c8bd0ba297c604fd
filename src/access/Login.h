#pragma once
// The login: the whole sequence behind the login form's "Acessar". It takes
// the current connection of the list (after keeping the list in step with the
// server copy), connects the main and audit databases, checks the operator,
// brings the schema up to date, connects the SIM history and (RN) Anexo 27
// databases, re-activates the audit triggers, records the operator in the
// connection context and reads what the main window shows.
//
// The service shows its messages through the message sink and answers what
// the caller does next; it never ends the process itself.

#include "access/AccessSettings.h"
#include "data/MessageSink.h"

#include <QString>

#include <array>
#include <exception>
#include <functional>

class TDm;
namespace data {
class RefusedDatabase;
}

namespace acesso {

// The reserved operator: every right, no account row; its password is a
// setting (AccessSettings).
inline const QString kReservedOperator = QStringLiteral("root");
// Permission code whose read right lets an operator apply the update scripts.
inline const QString kScriptsPermissionCode = QStringLiteral("T2369013");

inline const QString kAuditDatabaseName = QStringLiteral("auditoria.fdb");
inline const QString kAnexo27DatabaseName = QStringLiteral("anexo27.fdb");
inline const QString kSimDatabaseName = QStringLiteral("SIM.FDB");

inline const QString kMsgConfigureCaminho = QStringLiteral("Configure o caminho do banco");
inline const QString kMsgAuditoriaNaoEncontrado =
    QStringLiteral("Banco de dados de auditoria não encontrado, o sistema será fechado.");
inline const QString kMsgNomeSenhaVazio = QStringLiteral("Nome e/ou senha não preenchido");
inline const QString kMsgUsuarioSenhaInvalido = QStringLiteral("Usuário e/ou senha inválido");
inline const QString kMsgAnexo27NaoEncontrado = QStringLiteral(
    "Banco de dados do Anexo 27 não encontrado, sem ele não é possível gerar os Arquivos do Anexo 27 do TCE/RN.");
// A database right the settings' database user lacks where the login needed it:
// the user, the right and what it was refused on ("de leitura (SELECT) na
// tabela USUARIONEW", data::missingRight), the database.
inline const QString kMsgLoginSemPermissao = QStringLiteral(
    "O acesso não foi concluído: o usuário %1 do banco de dados (usuario em [banco] de config/seguranca.ini) não "
    "tem permissão %2 no banco de dados %3. O administrador do banco de dados pode conceder essa permissão a esse "
    "usuário, ou indique em [banco] um usuário que a tenha.");

// What a successful login hands to the main window.
struct LoginValues
{
    QString NOME_U;                 // the operator, as checked
    bool reservedOperator = false;  // the operator is root, checked against its setting
    QString COD_UF_ENTIDADE;        // PARAMS_SYSTEM.UF
    QString comp_aberta;            // PARAMS_SYSTEM.COMP_ABERTA
    QString comp_aberta_normal;
    QString connectionName;         // NOME of the current connection
    QString databasePath;           // its CAMINHO
    // Status bar panels 0 to 2 (operator, version, database).
    std::array<QString, 3> statusPanels;
    // The main window's caption (from the backup form's routine); empty: keep it.
    QString caption;
    // Whether "Apropriações por Funcionário" is shown.
    bool mostrarApropriacoes = false;
    bool simConnected = false;
    bool anexo27Connected = false;
};

enum class LoginOutcome {
    LoggedIn,    // the whole sequence ran: close the form, enable the main window
    TryAgain,    // a message was shown; the form stays open
    EndProgram,  // the program must end now (no audit database, or the schema upkeep asked it)
    // The reserved operator typed the password the installation shipped: it
    // must be changed (AccessSettings::changeRootPassword) before a login;
    // nothing else ran.
    ChangeRootPassword,
};

struct LoginResult
{
    LoginOutcome outcome = LoginOutcome::TryAgain;
    bool focusName = false;   // put the focus in the name edit
    LoginValues values;       // filled for LoggedIn
};

// Steps of the sequence that other parts of the program provide. A missing
// step is skipped.
struct LoginSteps
{
    // Schema upkeep after the check: column probes, the update scripts when
    // `mayApplyScripts`, named update steps. Returns false when the program
    // must end (scripts applied, or a fatal probe). Throws on a failure that
    // the application handler reports (the form stays open).
    std::function<bool(TDm& dm, bool mayApplyScripts)> schemaUpkeep;
    // Re-activates the audit triggers (employees, bonds, events, pay rows).
    std::function<void(TDm& dm)> activateAuditTriggers;
    // The main window's caption after a login (entity, installation kind, backup sequence).
    std::function<QString(TDm& dm)> mainCaption;
};

struct LoginContext
{
    QString programFolder;      // holds connection.xml and servidor.ini
    QString installationRoot;   // holds config/
    MessageSink* messages = nullptr;   // required
    // The SIM history database's data module.
    std::function<void(const db::ConnectParams&)> connectSim;
    std::function<void()> disconnectSim;
    // Verifies a typed password against a stored hash; empty: PasswordHash::verify.
    // Names without an account are verified against a dummy hash, so both
    // refusals do the same work (tests count the calls here).
    std::function<bool(const QString& storedHash, const QString& password)> verifyPassword;
    // The application's exception handler; empty: data::AppException on the main transaction.
    std::function<void(std::exception_ptr)> handleException;
};

class Login
{
public:
    Login(TDm& dm, LoginContext context, LoginSteps steps = {});

    // "Acessar": the whole sequence for the typed name and password.
    LoginResult BtOkClick(const QString& nome, const QString& senha);

    // The operator check alone, on the connected main database: the reserved
    // operator against its setting only (never an account row of that name),
    // and never with the password the installation shipped, even while the
    // setting still holds it; any other name against USUARIONEW (its Argon2id hash). The name is taken in lower case, without surrounding
    // blanks; the password exactly as typed apart from surrounding blanks.
    bool usuario_OK(const QString& nome, const QString& senha);

    // True once an operator passed the check in this form's life.
    bool operatorChecked() const { return m_checked; }

    TDm& dm() const { return m_dm; }
    const LoginContext& context() const { return m_context; }
    // The settings as they are in config/ now.
    AccessSettings settings() const;
    QString connectionFile() const;

    // The typed name as the check takes it.
    static QString normalisedName(const QString& nome) { return nome.trimmed().toLower(); }
    // Whether "Apropriações por Funcionário" is shown to this operator.
    static bool apropriacoesVisiveis(const QString& operador);

private:
    bool accountOk(const QString& name, const QString& password);
    void disconnectDatabases();
    // A database refused before anything ran on it (another system's, or one a
    // server's user could not look at without its triggers): said, logged,
    // both connections closed.
    void refuseForeign(const data::RefusedDatabase& e);
    void handle(std::exception_ptr e);
    // handle, but a right the database user `user` lacked on `database` is
    // said naming the user, the right and the object (kMsgLoginSemPermissao).
    void handle(std::exception_ptr e, const QString& user, const QString& database);
    void show(const QString& text, MessageSink::Icon icon = MessageSink::Icon::None, bool boxed = false);
    void connectOptionalDatabases(LoginValues& values, const QString& uf);

    TDm& m_dm;
    LoginContext m_context;
    LoginSteps m_steps;
    bool m_checked = false;
};

} // namespace acesso
