#include "access/SchemaUpgrade.h"

#include "data/TDm.h"

namespace acesso {

UpgradeOutcome SchemaUpgrade::run(TDm& dm, const UpgradeContext& context)
{
    SchemaProbes probes(dm, context.messages, context.onStatement);
    UpdateScripts::Hooks hooks;
    hooks.messages = context.messages;
    hooks.espera = context.espera;
    hooks.onStatement = context.onStatement;
    hooks.reconnect = context.reconnect;
    hooks.endOtherInstances = context.endOtherInstances;
    UpdateScripts scripts(dm, context.scriptFolder, hooks);

    probes.cria_IT_ALTERA();
    UpgradeOutcome outcome = probes.CRIA_CAMPOS(false);
    if (outcome != UpgradeOutcome::Continue)
        return outcome;
    if (context.mayApplyScripts && context.mayApplyScripts()) {
        outcome = scripts.ATUALIZA_DDL();
        if (outcome != UpgradeOutcome::Continue)
            return outcome;
    }
    outcome = probes.CRIA_CAMPOS(true);
    if (outcome != UpgradeOutcome::Continue)
        return outcome;
    NamedUpdateSteps steps(dm, probes, scripts, context.messages, context.espera);
    return steps.ATUALIZA_DDL_FONTE();
}

std::function<bool(TDm&, bool)> SchemaUpgrade::loginStep(UpgradeContext context)
{
    return [context](TDm& dm, bool mayApplyScripts) {
        UpgradeContext c = context;
        c.mayApplyScripts = [mayApplyScripts] { return mayApplyScripts; };
        return run(dm, c) == UpgradeOutcome::Continue;
    };
}

} // namespace acesso
