// The step that brings an existing database's yearly income-tax procedure
// (DADOS_IRRF) to the definition the program ships: the schema's own script,
// compiled in, so a database made before a change of it reads the income
// statements and the DIRF as a new one does. Recorded once; the look before
// the login let in only definitions of ours (schema/history keeps the older ones).

#include "access/NamedUpdateSteps.h"

#include "access/FederalIrrfSql.h"
#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"

#include <QRegularExpression>

namespace acesso {

QString msgDadosIrrfNaoAtualizado()
{
    return QStringLiteral("Não foi possível atualizar no banco de dados o procedimento DADOS_IRRF, que os comprovantes "
                          "de rendimentos e a DIRF leem: até que seja atualizado, o 13º salário pago em rescisões "
                          "não entra no 13º desses documentos. A atualização será tentada de novo no próximo acesso; "
                          "contate o suporte.");
}

UpgradeOutcome NamedUpdateSteps::UPD_ALTER_DADOS_IRRF()
{
    const QString nome = QStringLiteral("UPD_ALTER_DADOS_IRRF");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    static const QRegularExpression criacao(QStringLiteral(R"(\bCREATE\s+OR\s+ALTER\s+PROCEDURE\s+DADOS_IRRF\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString script;
    for (const db::ScriptStatement& s : db::ScriptRunner::split(QString::fromUtf8(kFederalIrrfSql)))
        if (s.kind == db::ScriptStatement::Kind::Sql && criacao.match(s.text).hasMatch()) {
            script = s.text + QStringLiteral("^\n");
            break;
        }
    if (script.isEmpty() || !m_scripts.ExecuteScript(script)) {
        rollback();
        if (m_messages)
            m_messages->show(data::kAppTitle, msgDadosIrrfNaoAtualizado());
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

} // namespace acesso
