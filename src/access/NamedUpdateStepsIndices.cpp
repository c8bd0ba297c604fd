// The step that takes from an older database the pay-row indexes a newer one is
// made without: each one's reads are served as well by another index, and every
// index costs each pay-row insert its own node. An index the database lacks is
// skipped. A drop that fails (another attachment holding the table) is rolled
// back and tried again at the next login; the database works the same with the
// index, so the login goes on.

#include "access/NamedUpdateSteps.h"

#include "data/TDm.h"

namespace acesso {

namespace {
namespace redundant_indexes_impl {

struct Redundante
{
    const char* tabela;
    const char* indice;
};

// IDX_FOLHA_PROVENTO (CD_PROVENTO) is the first column of IDX_FOLHA_PROV_COMP
// (CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA), which gives the same rows in the same order.
constexpr Redundante kRedundantes[] = {{"FOLHA", "IDX_FOLHA_PROVENTO"}};

} // namespace redundant_indexes_impl
} // namespace

UpgradeOutcome NamedUpdateSteps::UPD_DROP_INDICES_REDUNDANTES()
{
    using namespace redundant_indexes_impl;
    const QString nome = QStringLiteral("UPD_DROP_INDICES_REDUNDANTES");
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        for (const Redundante& r : kRedundantes) {
            const bool existe = !db::scalar(tx,
                                            QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I "
                                                           "AND RDB$RELATION_NAME = :T"),
                                            {{QStringLiteral("I"), QString::fromLatin1(r.indice)},
                                             {QStringLiteral("T"), QString::fromLatin1(r.tabela)}})
                                     .isNull();
            if (existe)
                m_probes.runSchemaStatement(QStringLiteral("DROP INDEX %1").arg(QLatin1String(r.indice)));
        }
    } catch (const std::exception&) {
        rollback();
        return UpgradeOutcome::Continue;
    }
    m_scripts.SalvaScriptAtualizacao(nome);
    return UpgradeOutcome::Continue;
}

} // namespace acesso
