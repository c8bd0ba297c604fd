#include "access/Login.h"

#include "access/Backup.h"
#include "access/ConnectionList.h"
#include "access/PasswordHash.h"
#include "access/RestoreSwap.h"
#include "access/UsuarioTabelaRights.h"
#include "data/DbErrorMessages.h"
#include "data/ExceptionLog.h"
#include "data/OwnDatabase.h"
#include "data/TDm.h"
#include "platform/db/Db.h"
#include "platform/db/Services.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace acesso {

namespace {
namespace login_impl {

QString fieldText(ds::Dataset& d, const char* name)
{
    ds::Field* f = d.findField(QString::fromLatin1(name));
    return f ? f->asString() : QString();
}

// The SIM history database in the folder the configuration names; a name in
// other capitals is found too.
QString simDatabasePath(const QString& folder)
{
    QString f = folder.trimmed();
    f.replace(u'\\', u'/');
    if (!f.endsWith(u'/'))
        f += u'/';
    return ConnectionList::fileBesideDatabase(f, kSimDatabaseName);
}

// The work folder a backup and a restore unpack their packs in (Backup::workFolder).
QString workFolder(const LoginContext& context)
{
    if (context.installationRoot.isEmpty())
        return {};
    return sys::withTrailingSlash(context.installationRoot) + QStringLiteral("temp/");
}

// The exception log's note of what clearLeftovers did (nothing when it did nothing).
void logLeftovers(const RestoreSwap::Leftovers& swept)
{
    auto note = [](const QString& text) {
        try {
            throw std::runtime_error(text.toStdString());
        } catch (...) {
            data::ExceptionLog::global().record(std::current_exception());
        }
    };
    if (!swept.removed.isEmpty())
        note(QStringLiteral("Arquivos deixados por uma restauração de backup interrompida foram removidos: %1.")
                 .arg(swept.removed.join(QStringLiteral(", "))));
    if (!swept.kept.isEmpty())
        note(QStringLiteral("Arquivos deixados por uma restauração de backup interrompida não foram removidos e "
                            "continuam onde estão: %1.")
                 .arg(swept.kept.join(QStringLiteral(", "))));
}

} // namespace login_impl
} // namespace

Login::Login(TDm& dm, LoginContext context, LoginSteps steps)
    : m_dm(dm), m_context(std::move(context)), m_steps(std::move(steps))
{
    if (!m_context.messages)
        throw std::invalid_argument("Login needs a message sink");
}

AccessSettings Login::settings() const
{
    return AccessSettings::load(m_context.installationRoot);
}

QString Login::connectionFile() const
{
    return ConnectionList::filePath(m_context.programFolder);
}

bool Login::apropriacoesVisiveis(const QString& operador)
{
    // The typed password plays no part: every operator who logged in sees the
    // appropriations report.
    return !operador.isEmpty();
}

void Login::show(const QString& text, MessageSink::Icon icon, bool boxed)
{
    m_context.messages->show(boxed ? data::kAttentionTitle : data::kAppTitle, text, icon);
}

void Login::handle(std::exception_ptr e)
{
    if (m_context.handleException) {
        m_context.handleException(e);
        return;
    }
    data::AppException(e, m_dm.VADIravid.isActive() ? &m_dm.VADIravid : nullptr, *m_context.messages);
}

void Login::handle(std::exception_ptr e, const QString& user, const QString& database)
{
    std::optional<QString> right;
    try {
        std::rethrow_exception(e);
    } catch (const db::Error& error) {
        right = data::missingRight(error);
    } catch (...) {
    }
    if (!right) {
        handle(e);
        return;
    }
    // As the application's handler would, but naming who lacked what.
    data::ExceptionLog::global().record(e);
    if (m_dm.VADIravid.isActive()) {
        try {
            m_dm.VADIravid.rollbackRetaining();
        } catch (...) {
            data::ExceptionLog::global().record(std::current_exception());
        }
    }
    show(kMsgLoginSemPermissao.arg(user, *right, database), MessageSink::Icon::Warning, true);
}

void Login::refuseForeign(const data::RefusedDatabase& e)
{
    data::ExceptionLog::global().record(
        std::make_exception_ptr(std::runtime_error(QStringLiteral("Conexão recusada: %1").arg(e.logText()).toStdString())));
    disconnectDatabases();
    show(e.message(), MessageSink::Icon::Error, true);
}

void Login::disconnectDatabases()
{
    // The main, audit and Anexo 27 databases; a database the operator attached stays.
    // Nobody is logged in until the check succeeds again.
    m_dm.clearOperator();
    for (const TDm::DatasetDef& def : TDm::datasetDefs())
        m_dm.dataset(QString::fromLatin1(def.name)).close();
    for (db::Transaction* tx : {&m_dm.VADIravid, &m_dm.IBTAuditoria, &m_dm.IBTAnexo27})
        if (tx->isActive())
            tx->rollback();
    for (db::Attachment* a : {&m_dm.DOZAridad, &m_dm.IBDAuditoria, &m_dm.IBDAnexo27})
        if (a->isConnected())
            a->detach();
}

bool Login::usuario_OK(const QString& nome, const QString& senha)
{
    const QString name = normalisedName(nome);
    const QString password = senha.trimmed();
    if (name.isEmpty() || password.isEmpty())
        return false;
    // The reserved name is checked against its setting only: the permission
    // gate trusts it with every right, so no account row may stand in for it.
    // The password the installation shipped is published: it opens nothing
    // here, whatever the setting still holds (only the change of it, through
    // the login form).
    if (name == kReservedOperator)
        return !AccessSettings::isShippedRootPassword(password) && settings().isRootPassword(password);
    return accountOk(name, password);
}

bool Login::accountOk(const QString& name, const QString& password)
{
    // Operator names are plain; the password is kept only as its hash. A name
    // without an account (or with no usable hash) still runs one verification,
    // against a dummy hash, so the time of a refusal does not tell which names
    // exist.
    const auto verify = m_context.verifyPassword ? m_context.verifyPassword : &PasswordHash::verify;
    db::Value stored;
    if (name.size() <= kOperatorNameWidth)
        stored = db::scalar(m_dm.VADIravid,
                            QStringLiteral("SELECT SENHA_USUARIO FROM USUARIONEW WHERE NOME_USUARIO = :NOME"),
                            {{QStringLiteral("NOME"), name}});
    if (stored.isNull() || !PasswordHash::isHash(stored.toString())) {
        verify(PasswordHash::dummyHash(), password);
        return false;
    }
    return verify(stored.toString(), password);
}

LoginResult Login::BtOkClick(const QString& nome, const QString& senha)
{
    using MI = MessageSink::Icon;
    LoginResult result;
    LoginValues& v = result.values;
    const QString name = normalisedName(nome);
    const QString password = senha.trimmed();
    // The typed password never reaches the exception log; it is masked for
    // this attempt only (a wrong one must not garble every later block).
    const data::ExceptionLog::SecretScope typed(data::ExceptionLog::global(), password);
    m_checked = false;
    // Who the database knows the program as, and where: a right it lacks is said naming both.
    QString databaseUser;

    try {
        const AccessSettings config = settings();
        data::ExceptionLog::global().addSecret(config.databasePassword());
        databaseUser = config.databaseUser();

        // Everything disconnected; the list must exist.
        disconnectDatabases();
        const QString listFile = connectionFile();
        if (!QFileInfo::exists(listFile)) {
            show(kMsgConfigureCaminho);
            return result;
        }

        // The list in step with the server copy; a failure there is no
        // reason to refuse the login, but support finds it in the log.
        if (SincronizaArquivosServidor(QStringLiteral("/bin"), listFile, m_context.programFolder)
            == SyncResult::Failed) {
            try {
                throw std::runtime_error(
                    "A lista de conexões não pôde ser sincronizada com a cópia do servidor.");
            } catch (...) {
                data::ExceptionLog::global().record(std::current_exception());
            }
        }

        // The current connection.
        ConnectionList::load(m_dm.cdsConexao, listFile);
        const std::optional<Connection> current = ConnectionList::current(m_dm.cdsConexao);
        if (!current || current->caminho.trimmed().isEmpty()) {
            show(kMsgConfigureCaminho);
            return result;
        }
        v.connectionName = current->nome;
        v.databasePath = current->caminho.trimmed();

        // A restore interrupted while it swapped the database files is
        // finished before anything opens them. The folder is not yet known to
        // be ours: a journal that names anything but a restore's own files
        // there is left untouched and the login stops.
        const bool localDatabase = db::Services::split(v.databasePath).server.isEmpty();
        if (localDatabase) {
            if (const auto stop = RestoreSwap::finishPending(v.databasePath)) {
                show(*stop, MI::Error, true);
                return result;
            }
        }

        // The main database; its failure reaches the application handler.
        // Neither database is written before both are known to be ours: a
        // database of another system is refused untouched, both connections
        // closed, and the form stays for another connection (F3).
        try {
            m_dm.connectMain(config.connectParams(v.databasePath));
        } catch (const data::RefusedDatabase& e) {
            refuseForeign(e);
            return result;
        } catch (...) {
            handle(std::current_exception(), databaseUser, v.databasePath);
            return result;
        }

        // The audit database beside it: without it the program ends.
        try {
            m_dm.connectAudit(config.connectParams(
                ConnectionList::companionDatabase(v.databasePath, kAuditDatabaseName)));
        } catch (const data::RefusedDatabase& e) {
            refuseForeign(e);
            return result;
        } catch (...) {
            data::ExceptionLog::global().record(std::current_exception());
            show(kMsgAuditoriaNaoEncontrado, MI::Error, true);
            result.outcome = LoginOutcome::EndProgram;
            return result;
        }
        // Both databases are ours: what a killed restore left beside them and
        // in the work folder goes now (never earlier: nothing is made or
        // removed in a folder of another system's files), and support reads
        // in the log what went and what stayed where.
        if (localDatabase)
            login_impl::logLeftovers(RestoreSwap::clearLeftovers(v.databasePath, login_impl::workFolder(m_context),
                                                                 {kFbkPrincipal, kFbkAuditoria, kFbkSim}));
        try {
            if (!m_dm.VADIravid.isActive())
                m_dm.VADIravid.start(m_dm.DOZAridad, TDm::mainTransactionOptions());
            m_dm.commitRetaining();
        } catch (...) {
            data::ExceptionLog::global().record(std::current_exception());
            show(kMsgErroConectarBanco, MI::Warning, true);
            return result;
        }

        // The operator.
        if (name.isEmpty() || password.isEmpty()) {
            show(kMsgNomeSenhaVazio);
            result.focusName = true;
            return result;
        }
        v.reservedOperator = name == kReservedOperator;
        const bool valid = v.reservedOperator ? config.isRootPassword(password) : accountOk(name, password);
        if (!valid) {
            show(kMsgUsuarioSenhaInvalido);
            result.focusName = true;
            return result;
        }
        // The reserved operator with the password the installation shipped:
        // a new one first, before anything else opens.
        if (v.reservedOperator && AccessSettings::isShippedRootPassword(password)) {
            result.outcome = LoginOutcome::ChangeRootPassword;
            return result;
        }
        m_checked = true;
        v.NOME_U = name;
        if (m_context.disconnectSim)
            m_context.disconnectSim();

        // Schema upkeep; the update scripts only for an operator who may apply them.
        if (m_steps.schemaUpkeep) {
            const bool mayApplyScripts = v.reservedOperator
                || UsuarioTabelaRights(m_dm.VADIravid).holds(name, kScriptsPermissionCode, kRightLer);
            if (!m_steps.schemaUpkeep(m_dm, mayApplyScripts)) {
                result.outcome = LoginOutcome::EndProgram;
                return result;
            }
        }

        // SIM history database where it exists; its absence is no error.
        try {
            if (m_dm.openConfig()) {
                const QString folder = login_impl::fieldText(m_dm.tblCOnfig(), "CAMINHO_SIM").trimmed();
                if (!folder.isEmpty() && m_context.connectSim) {
                    const QString sim = login_impl::simDatabasePath(folder);
                    if (QFileInfo::exists(sim)) {
                        m_context.connectSim(config.connectParams(sim));
                        v.simConnected = true;
                    }
                }
            }
        } catch (const data::RefusedDatabase& e) {
            // A SIM file with code this system did not create: said, and the login goes on without it.
            data::ExceptionLog::global().record(std::current_exception());
            show(e.message(), MI::Error, true);
        } catch (...) {
            data::ExceptionLog::global().record(std::current_exception());
        }

        // Audit triggers.
        if (m_steps.activateAuditTriggers)
            m_steps.activateAuditTriggers(m_dm);

        // Status bar and open competence.
        v.statusPanels[0] = QStringLiteral(" Usuário: ") + name;
        v.statusPanels[1] = QStringLiteral("Zevor Ozoze - Versão: ") + sys::appVersionString();
        v.statusPanels[2] = QStringLiteral("Banco de dados selecionado : ") + v.connectionName;
        v.comp_aberta = db::scalar(m_dm.VADIravid, QStringLiteral("SELECT COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
        v.comp_aberta_normal = v.comp_aberta;

        // Configuration row, entity in use, state and caption.
        m_dm.openConfig();
        m_dm.openEntity();
        v.COD_UF_ENTIDADE = login_impl::fieldText(m_dm.tblCOnfig(), "UF").trimmed();
        if (m_steps.mainCaption)
            v.caption = m_steps.mainCaption(m_dm);

        // The operator in the connection context, for the audit triggers.
        m_dm.setContextUser(name);

        // Anexo 27 database for RN; the login goes on without it.
        if (v.COD_UF_ENTIDADE == QStringLiteral("RN")) {
            try {
                m_dm.connectAnexo27(config.connectParams(
                    ConnectionList::fileBesideDatabase(v.databasePath, kAnexo27DatabaseName)));
                v.anexo27Connected = true;
            } catch (const data::RefusedDatabase& e) {
                data::ExceptionLog::global().record(std::current_exception());
                show(e.message(), MI::Error, true);
            } catch (...) {
                data::ExceptionLog::global().record(std::current_exception());
                show(kMsgAnexo27NaoEncontrado, MI::Error, true);
            }
        }

        // A principal installation counts its logins.
        if (login_impl::fieldText(m_dm.tblCOnfig(), "INST_PRINCIPAL") == QStringLiteral("S")) {
            db::Query q(m_dm.VADIravid, QStringLiteral("UPDATE PARAMS_SYSTEM SET ID_CONECTION = COALESCE(ID_CONECTION, 0) + 1 "
                                                       "WHERE CODIGO = :CODIGO"));
            q.bind(QStringLiteral("CODIGO"), m_dm.tblCOnfig().fieldByName(QStringLiteral("CODIGO")).value());
            q.executeUpdate();
            m_dm.commitRetaining();
        }

        // The configuration row again, for the state-bound menus.
        m_dm.openConfig();
        v.mostrarApropriacoes = apropriacoesVisiveis(name);
        result.outcome = LoginOutcome::LoggedIn;
        return result;
    } catch (...) {
        handle(std::current_exception(), databaseUser, v.databasePath);
        result.outcome = LoginOutcome::TryAgain;
        result.values = LoginValues{};
        return result;
    }
}

} // namespace acesso
