#include "access/UpdateScripts.h"

#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"
#include "platform/system/Cp1252.h"
#include "platform/system/Installation.h"
#include "platform/system/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include <QCoreApplication>

#include <signal.h>

namespace acesso {

namespace {
namespace update_scripts_impl {

// NOME_ARQUIVO holds 30 characters: a longer name could never be recorded.
constexpr int kNomeMax = 30;


// Scripts come from Windows editors as often as from ours.
QString decodeScript(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return sys::fromCp1252(bytes);
}

struct WaitWindow
{
    std::unique_ptr<FuncaoGeral::GerandoConsulta> window;
    explicit WaitWindow(FuncaoGeral::MostrarGerandoConsulta* espera)
    {
        if (espera)
            window = espera->mostrar(QLatin1Char('A'));
    }
    void close()
    {
        if (window) {
            window->fechar();
            window.reset();
        }
    }
    ~WaitWindow() { close(); }
};

} // namespace update_scripts_impl
} // namespace

QString msgScriptNaoAtualizado(const QString& nome)
{
    return QStringLiteral("SCRIPT DE ATUALIZAÇÃO >>") + nome
        + QStringLiteral("<< NÃO PODE SER ATUALIZADO, o sistema será fechado, contate o suporte");
}

QString msgScriptNaoRenomeado(const QString& nome)
{
    return QStringLiteral("Não foi possível renomear o script de atualização ") + nome
        + QStringLiteral(". Renomeie ou remova o arquivo da pasta de scripts.");
}

std::vector<std::int64_t> outrasInstanciasDoUsuario(const QString& procRoot)
{
    const QString own = sys::ownExecutable();
    return sys::processesToEnd(own, sys::listProcesses(procRoot), own,
                               static_cast<std::int64_t>(QCoreApplication::applicationPid()), sys::ownUserId());
}

bool encerrarOutrasInstancias(MessageSink* messages, const QString& procRoot,
                              const std::function<bool(std::int64_t)>& sendSignal)
{
    const auto pids = outrasInstanciasDoUsuario(procRoot);
    if (pids.empty())
        return false;
    if (messages)
        messages->show(data::kAppTitle, kMsgOutrasInstancias, MessageSink::Icon::Warning);
    bool ended = false;
    for (std::int64_t pid : pids) {
        const bool ok = sendSignal ? sendSignal(pid) : ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
        ended = ended || ok;
    }
    return ended;
}

UpdateScripts::UpdateScripts(TDm& dm, QString scriptFolder, Hooks hooks)
    : m_dm(dm),
      m_folder(sys::withTrailingSlash(scriptFolder.isEmpty() ? sys::scriptFolder() : scriptFolder)),
      m_hooks(std::move(hooks))
{
}

bool UpdateScripts::ExecuteScript(const QString& text)
{
    try {
        db::ScriptRunner runner(m_dm.DOZAridad);
        runner.setTerminator(QStringLiteral("^"));
        runner.setTransactionOptions(TDm::mainTransactionOptions());
        if (m_hooks.onStatement) {
            runner.setCallback([this](const db::ScriptStatement& s, int) {
                if (s.kind == db::ScriptStatement::Kind::Sql)
                    m_hooks.onStatement(s.text);
            });
        }
        runner.run(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool UpdateScripts::SalvaScriptAtualizacao(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > update_scripts_impl::kNomeMax)
        return false;
    try {
        db::Transaction& tx = m_dm.VADIravid;
        tx.execute(QStringLiteral("INSERT INTO ATUALIZA_DDL (NOME_ARQUIVO, ATUALIZADO, DTA_ATUALIZADO, HORA_ATUALIZADO) "
                                  "VALUES (:NOME, 'S', CURRENT_DATE, CURRENT_TIME)"),
                   {{QStringLiteral("NOME"), nome}});
        m_dm.commitRetaining();
        return true;
    } catch (const std::exception&) {
        try {
            m_dm.rollbackRetaining();
        } catch (const std::exception&) {
        }
        return false;
    }
}

bool UpdateScripts::VerificaScriptAtualizacao(const QString& nome)
{
    if (nome.size() > update_scripts_impl::kNomeMax)
        return false;
    try {
        return !db::scalar(m_dm.VADIravid,
                           QStringLiteral("SELECT FIRST 1 1 FROM ATUALIZA_DDL WHERE UPPER(NOME_ARQUIVO) = :NOME"),
                           {{QStringLiteral("NOME"), nome.toUpper()}})
                    .isNull();
    } catch (const std::exception&) {
        return false;
    }
}

bool UpdateScripts::scriptRegistrado(const QString& nome)
{
    if (nome.size() > update_scripts_impl::kNomeMax)
        return false;
    return !db::scalar(m_dm.VADIravid, QStringLiteral("SELECT FIRST 1 1 FROM ATUALIZA_DDL WHERE NOME_ARQUIVO = :NOME"),
                       {{QStringLiteral("NOME"), nome}})
                .isNull();
}

bool UpdateScripts::tabelaAtualizaDDLExiste()
{
    return !db::scalar(m_dm.VADIravid,
                       QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'ATUALIZA_DDL'"))
                .isNull();
}

void UpdateScripts::criaTabelaAtualizaDDL()
{
    if (tabelaAtualizaDDLExiste())
        return;
    const QString sql = QStringLiteral(
        "CREATE TABLE ATUALIZA_DDL (NOME_ARQUIVO VARCHAR(30) NOT NULL, ATUALIZADO CHAR(1) NOT NULL, "
        "DTA_ATUALIZADO DATE, HORA_ATUALIZADO TIME, "
        "CONSTRAINT PK_ATUALIZA_DDL PRIMARY KEY (NOME_ARQUIVO, ATUALIZADO))");
    if (m_hooks.onStatement)
        m_hooks.onStatement(sql);
    db::Transaction ddl(m_dm.DOZAridad, TDm::mainTransactionOptions());
    ddl.executeImmediate(sql);
    ddl.commit();
}

QStringList UpdateScripts::arquivosScript() const
{
    const QDir dir(m_folder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::NoSort);
    // Only names ending in ".txt" (any case), sorted by name ignoring case.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return !n.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive); }),
                names.end());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool UpdateScripts::retireDataChangeFile(const QString& nome)
{
    if (!nome.toUpper().contains(QStringLiteral("DML")))
        return true;
    const QString target = m_folder + nome.left(18) + QStringLiteral(".old");
    const QString source = m_folder + nome;
    if (QFileInfo::exists(target))
        return QFile::remove(source);
    return QFile::rename(source, target);
}

void UpdateScripts::endOthers()
{
    if (m_hooks.endOtherInstances)
        m_hooks.endOtherInstances(m_hooks.messages);
    else
        encerrarOutrasInstancias(m_hooks.messages);
}

UpgradeOutcome UpdateScripts::ATUALIZA_DDL()
{
    MessageSink* messages = m_hooks.messages;
    auto show = [messages](const QString& text) {
        if (messages)
            messages->show(data::kAppTitle, text);
    };

    QStringList files;
    try {
        SchemaCatalogue cat;
        cat.read(m_dm.VADIravid);
        if (!SchemaProbes::isPrincipalInstallation(m_dm.VADIravid, cat))
            return UpgradeOutcome::Continue;
        files = arquivosScript();
        if (files.isEmpty())
            return UpgradeOutcome::Continue;
        // A database without the table has no record of what ran on it: the
        // table is created and this login goes on without running anything
        // (the scripts run at the next login of an entitled operator).
        if (!tabelaAtualizaDDLExiste()) {
            criaTabelaAtualizaDDL();
            return UpgradeOutcome::Continue;
        }
    } catch (const db::Error& e) {
        show(QStringLiteral("Não foi possível verificar os scripts de atualização:\r") + e.serverText());
        return UpgradeOutcome::Continue;
    }

    int applied = 0;
    bool announced = false;
    for (const QString& nome : files) {
        bool recorded = false;
        try {
            recorded = scriptRegistrado(nome);
        } catch (const db::Error& e) {
            show(QStringLiteral("Não foi possível verificar os scripts de atualização:\r") + e.serverText());
            break;
        }
        if (!recorded) {
            if (!announced) {
                show(kMsgIniciarAtualizacoes);
                announced = true;
            }
            update_scripts_impl::WaitWindow wait(m_hooks.espera);
            bool ok = nome.size() <= update_scripts_impl::kNomeMax;   // else it could never be recorded
            if (ok) {
                QFile file(m_folder + nome);
                ok = file.open(QIODevice::ReadOnly);
                if (ok)
                    ok = ExecuteScript(update_scripts_impl::decodeScript(file.readAll()));
            }
            if (ok) {
                try {
                    m_dm.commitRetaining();
                    ok = SalvaScriptAtualizacao(nome);
                } catch (const std::exception&) {
                    ok = false;
                }
            }
            if (!ok) {
                try {
                    m_dm.rollbackRetaining();
                } catch (const std::exception&) {
                }
                wait.close();
                show(msgScriptNaoAtualizado(nome));
                endOthers();
                return UpgradeOutcome::Fatal;
            }
            ++applied;
            if (m_hooks.reconnect)
                m_hooks.reconnect();
            else
                m_dm.DOZAridad.clearStatementCache();
            wait.close();
        }
        if (!retireDataChangeFile(nome))
            show(msgScriptNaoRenomeado(nome));
    }

    if (applied == 0)
        return UpgradeOutcome::Continue;
    show(kMsgAtualizacoesConcluidas);
    show(kMsgProgramaSeraEncerrado);
    endOthers();
    return UpgradeOutcome::EndProgram;
}

} // namespace acesso
