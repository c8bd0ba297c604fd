// The step that gives an older database the views and procedures reports read:
// every object of the script a new database is made with (80_report_views.sql,
// compiled in) that the database lacks is created, in the script's order, so one
// built on another finds it. An object the database already has is kept as it
// is (the look before the login let in only definitions of ours).

#include "access/NamedUpdateSteps.h"

#include "access/ReportViewsSql.h"
#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"

#include <QRegularExpression>

namespace acesso {

namespace {
namespace report_views_impl {

// "VIEW"/"PROCEDURE" and the name a CREATE statement makes, its leading comments
// skipped; empty for any other statement.
std::pair<QString, QString> objetoCriado(const QString& statement)
{
    static const QRegularExpression comentarios(QStringLiteral(R"(\A(?:\s+|/\*.*?\*/|--[^\n]*\n)*)"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression criacao(QStringLiteral(R"(\ACREATE\s+(VIEW|PROCEDURE)\s+([A-Z0-9_$]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString texto = statement.mid(int(comentarios.match(statement).capturedLength()));
    const QRegularExpressionMatch m = criacao.match(texto);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toUpper(), m.captured(2).toUpper()};
}

bool existe(db::Transaction& tx, const QString& tipo, const QString& nome)
{
    const QString sql = tipo == u"VIEW"
        ? QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N")
        : QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N");
    return !db::scalar(tx, sql, {{QStringLiteral("N"), nome}}).isNull();
}

} // namespace report_views_impl
} // namespace

QString msgObjetosRelatoriosNaoCriados(const QStringList& objetos)
{
    return QStringLiteral("Não foi possível criar no banco de dados os objetos lidos pelos relatórios (")
        + objetos.join(QStringLiteral(", "))
        + QStringLiteral("). As guias, resumos e arquivos que os leem não funcionarão até que sejam criados; "
                         "a criação será tentada de novo no próximo acesso. Contate o suporte.");
}

UpgradeOutcome NamedUpdateSteps::UPD_ADD_VIEWS_RELATORIOS()
{
    const QString nome = QStringLiteral("UPD_ADD_VIEWS_RELATORIOS");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    QString script;
    QStringList faltando;
    try {
        db::Transaction& tx = m_dm.VADIravid;
        for (const db::ScriptStatement& s : db::ScriptRunner::split(QString::fromUtf8(kReportViewsSql))) {
            if (s.kind != db::ScriptStatement::Kind::Sql)
                continue;
            const auto [tipo, objeto] = report_views_impl::objetoCriado(s.text);
            if (objeto.isEmpty() || report_views_impl::existe(tx, tipo, objeto))
                continue;
            script += s.text + QStringLiteral("^\n");
            faltando << objeto;
        }
    } catch (const std::exception&) {
        faltando = QStringList{QStringLiteral("catálogo ilegível")};
    }
    // A failure is told and the step is tried again at the next login; the
    // program goes on without the objects.
    if (!faltando.isEmpty() && (script.isEmpty() || !m_scripts.ExecuteScript(script))) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, msgObjetosRelatoriosNaoCriados(faltando));
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

UpgradeOutcome NamedUpdateSteps::UPD_ALTER_TOTAIS_FOLHA()
{
    const QString nome = QStringLiteral("UPD_ALTER_TOTAIS_FOLHA");
    const QString visao = QStringLiteral("TOTAIS_FOLHA");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    QString script;
    bool ilegivel = false;
    try {
        db::Transaction& tx = m_dm.VADIravid;
        // A database without the view gets it whole from the step before, at this login or a later one.
        if (!report_views_impl::existe(tx, QStringLiteral("VIEW"), visao))
            return UpgradeOutcome::Continue;
        const bool atual = !db::scalar(tx,
                                       QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :V "
                                                      "AND RDB$FIELD_NAME = 'BASE_INSS'"),
                                       {{QStringLiteral("V"), visao}})
                                 .isNull();
        if (!atual)
            for (const db::ScriptStatement& s : db::ScriptRunner::split(QString::fromUtf8(kReportViewsSql)))
                if (s.kind == db::ScriptStatement::Kind::Sql && report_views_impl::objetoCriado(s.text).second == visao) {
                    // The compiled-in definition, over the one the database has (its readers keep their columns).
                    static const QRegularExpression criar(QStringLiteral(R"(\bCREATE\s+VIEW\b)"),
                                                          QRegularExpression::CaseInsensitiveOption);
                    script = QString(s.text).replace(criar, QStringLiteral("CREATE OR ALTER VIEW")) + QStringLiteral("^\n");
                    break;
                }
    } catch (const std::exception&) {
        ilegivel = true;
    }
    if (ilegivel || (!script.isEmpty() && !m_scripts.ExecuteScript(script))) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, msgObjetosRelatoriosNaoCriados({visao}));
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

} // namespace acesso
