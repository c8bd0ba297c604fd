// The table logging of the login's upkeep: the step that brings an existing
// database's ADD_LOG procedure (schema/main/02_access.sql, compiled in) to the
// one the program ships, which refuses a table or column whose name is not a
// plain identifier before it pastes any name into the trigger it makes; and the
// step that has it run for the logged tables, only once the database's ADD_LOG
// is that one. The earlier ADD_LOG pasted every column name as it found it, so
// a quoted column name became code of the audit trigger; it is never run.
// Whether the database's ADD_LOG is ours is read from the procedure itself, not
// from ATUALIZA_DDL: the database is outside input, and so is its record.

#include "access/NamedUpdateSteps.h"

#include "data/FuncaoGeralHistorico.h"
#include "data/OwnCode.h"
#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace acesso {

namespace {
namespace add_log_impl {

// ADD_LOG's CREATE statement in the schema's script, as CREATE OR ALTER; empty
// when the program lacks it.
QString criacaoAddLog()
{
    static const QString texto = [] {
        QFile f(QStringLiteral(":/schema/02_access.sql"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        static const QRegularExpression criacao(QStringLiteral(R"(\ACREATE\s+PROCEDURE\s+ADD_LOG\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression comentarios(QStringLiteral(R"(\A(?:\s+|/\*.*?\*/|--[^\n]*\n)*)"),
                                                    QRegularExpression::DotMatchesEverythingOption);
        for (const db::ScriptStatement& s : db::ScriptRunner::split(QString::fromUtf8(f.readAll()))) {
            if (s.kind != db::ScriptStatement::Kind::Sql)
                continue;
            const QString t = s.text.mid(int(comentarios.match(s.text).capturedLength()));
            if (criacao.match(t).hasMatch())
                return QString(t).replace(criacao, QStringLiteral("CREATE OR ALTER PROCEDURE ADD_LOG"));
        }
        return QString();
    }();
    return texto;
}

// Whether the database's ADD_LOG is the program's: its source (the engine
// keeps what follows AS) is the shipped statement's body, layout, comments and
// word case aside.
bool addLogAtual(db::Transaction& tx)
{
    static const QString corpo = [] {
        static const QRegularExpression cabecalho(QStringLiteral(R"(\)\s*AS\s)"));
        const QString criacao = criacaoAddLog();
        const QRegularExpressionMatch m = cabecalho.match(criacao);
        return m.hasMatch() ? data::normalisedSource(criacao.mid(m.capturedEnd())) : QString();
    }();
    if (corpo.isEmpty())
        return false;
    const db::Value fonte = db::scalar(
        tx, QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'ADD_LOG'"));
    return !fonte.isNull() && data::normalisedSource(fonte.toString()) == corpo;
}

// What the engine said of a failure: the text of the exception a procedure
// raised (EP_PARADA's message, which may itself hold line breaks), else its first line.
QString motivo(const std::exception& e)
{
    const auto* erro = dynamic_cast<const db::Error*>(&e);
    if (!erro)
        return QString::fromUtf8(e.what());
    QString texto = erro->serverText();
    const QString excecao = QStringLiteral("EP_PARADA\n");
    const qsizetype i = texto.indexOf(excecao);
    if (i < 0)
        return texto.section(QLatin1Char('\n'), 0, 0);
    // The engine's lines after the first begin with "-"; the last says where it was raised.
    texto = texto.mid(i + excecao.size());
    if (texto.startsWith(QLatin1Char('-')))
        texto.remove(0, 1);
    const qsizetype onde =
        std::max(texto.lastIndexOf(QLatin1String("\n-At ")), texto.lastIndexOf(QLatin1String("\nAt ")));
    return onde < 0 ? texto : texto.left(onde);
}

} // namespace add_log_impl
} // namespace

QString msgAddLogNaoAtualizado()
{
    return QStringLiteral("Não foi possível atualizar no banco de dados o procedimento ADD_LOG, que cria os gatilhos "
                          "de auditoria das tabelas: até que seja atualizado, os gatilhos que faltam não são criados. "
                          "A atualização será tentada de novo no próximo acesso; contate o suporte.");
}

UpgradeOutcome NamedUpdateSteps::UPD_ALTER_ADD_LOG()
{
    using namespace add_log_impl;
    const QString nome = QStringLiteral("UPD_ALTER_ADD_LOG");
    db::Transaction& tx = m_dm.VADIravid;
    // Written once, as the model step does; again whenever the procedure is
    // found another (a record in the database vouches for nothing).
    const bool registrado = m_scripts.VerificaScriptAtualizacao(nome);
    if (registrado) {
        try {
            if (addLogAtual(tx))
                return UpgradeOutcome::Continue;
        } catch (const std::exception&) {
            // written again below
        }
    }
    const QString criacao = criacaoAddLog();
    bool feito = !criacao.isEmpty() && m_scripts.ExecuteScript(criacao + QStringLiteral("^\n"));
    try {
        feito = feito && addLogAtual(tx);
    } catch (const std::exception&) {
        feito = false;
    }
    if (!feito) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, msgAddLogNaoAtualizado());
        return UpgradeOutcome::Continue;
    }
    if (!registrado)
        m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

UpgradeOutcome NamedUpdateSteps::UPD_ADD_LOG()
{
    using namespace add_log_impl;
    const QString nome = QStringLiteral("ADD_LOG");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    try {
        // An ADD_LOG that is not the program's is never run (UPD_ALTER_ADD_LOG,
        // before this step, said why); the step is tried again at the next login.
        if (!addLogAtual(m_dm.VADIravid))
            return UpgradeOutcome::Continue;
        FuncaoGeral::AddLogGeral(m_dm.VADIravid);
        m_dm.commitRetaining();
    } catch (const std::exception& e) {
        return fatal(QStringLiteral("Não foi possível executar a atualização ADD_LOG: ") + motivo(e)
                     + QStringLiteral("\rO sistema será fechado, contate o suporte."));
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

} // namespace acesso
