// The steps that take from an older database the indexes a newer one is made
// without: the pay-row index whose reads another index serves as well, and the
// court history tables' indexes on the registration number, which no statement
// reads by; every index costs each insert its own node. An index the database
// lacks is skipped. A drop that fails (another attachment holding the table) is
// rolled back and tried again at the next login; the database works the same
// with the index, so the login goes on.

#include "access/NamedUpdateSteps.h"

#include "data/TDm.h"

#include <iterator>

namespace acesso {

namespace {
namespace redundant_indexes_impl {

using Redundante = NamedUpdateSteps::IndiceDispensado;

// IDX_FOLHA_PROVENTO (CD_PROVENTO) is the first column of IDX_FOLHA_PROV_COMP
// (CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA), which gives the same rows in the same order.
constexpr Redundante kRedundantes[] = {{"FOLHA", "IDX_FOLHA_PROVENTO"}};

// The history tables are read whole (each registration's latest line) and deleted by
// competence; nothing reads them by ID_SERVIDOR alone.
constexpr Redundante kHistoricoTcePi[] = {{"TCE_PI_HISTORICO_PESSOAL", "IDX_TCE_PI_HIST_PES_SERV"},
                                          {"TCE_PI_HISTORICO_FUNCIONAL", "IDX_TCE_PI_HIST_FUN_SERV"}};

} // namespace redundant_indexes_impl
} // namespace

UpgradeOutcome NamedUpdateSteps::dropIndices(const QString& nome, const IndiceDispensado* indices, std::size_t quantos)
{
    if (m_scripts.VerificaScriptAtualizacao(nome))
        return UpgradeOutcome::Continue;
    db::Transaction& tx = m_dm.VADIravid;
    try {
        for (std::size_t i = 0; i < quantos; ++i) {
            const IndiceDispensado& r = indices[i];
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

UpgradeOutcome NamedUpdateSteps::UPD_DROP_INDICES_REDUNDANTES()
{
    using namespace redundant_indexes_impl;
    return dropIndices(QStringLiteral("UPD_DROP_INDICES_REDUNDANTES"), kRedundantes, std::size(kRedundantes));
}

UpgradeOutcome NamedUpdateSteps::UPD_DROP_INDICES_HIST_TCE_PI()
{
    using namespace redundant_indexes_impl;
    return dropIndices(QStringLiteral("UPD_DROP_INDICES_HIST_TCE_PI"), kHistoricoTcePi, std::size(kHistoricoTcePi));
}

} // namespace acesso
