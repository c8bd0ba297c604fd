#pragma once
// The schema upkeep of the login, in its order: IT_ALTERA, the tolerant first
// pass of the column probes, the update scripts (for an entitled operator),
// the fatal second pass, the named update steps.

#include "access/NamedUpdateSteps.h"
#include "access/SchemaProbes.h"
#include "access/UpdateScripts.h"
#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"

#include <QString>

#include <functional>

class TDm;

namespace acesso {

struct UpgradeContext
{
    MessageSink* messages = nullptr;
    // Whether the operator may apply update scripts: the silent permission
    // check of "LER" on "T2369013". Empty: no scripts.
    std::function<bool()> mayApplyScripts;
    // Folder of the update scripts; empty: the installation's script folder.
    QString scriptFolder;
    // Wait window of kind 'A'; optional.
    FuncaoGeral::MostrarGerandoConsulta* espera = nullptr;
    // After each applied script (reconnect the main database). Empty: the
    // prepared statements are dropped.
    std::function<void()> reconnect;
    // Ends the other copies of the program before this one ends. Empty: those
    // of this program's file started by the same user, after telling the operator.
    std::function<void(MessageSink*)> endOtherInstances;
    // Every statement the upkeep runs, before it runs (log, tests).
    std::function<void(const QString& sql)> onStatement;
};

class SchemaUpgrade
{
public:
    // Runs the whole upkeep on the connected main database. Continue: go on
    // with the login. EndProgram: scripts were applied; end so that the
    // program is started again. Fatal: a message was shown; end now without
    // committing. Database errors outside the probes' and steps' own
    // statements (the catalogue cannot be read) are raised for the
    // application handler.
    static UpgradeOutcome run(TDm& dm, const UpgradeContext& context);

    // The same upkeep as the login's step: `mayApplyScripts` decided by the
    // caller; true to go on with the login, false when the program must end
    // (scripts applied, or a fatal failure whose message was shown).
    // context.mayApplyScripts is replaced by the flag given.
    static std::function<bool(TDm& dm, bool mayApplyScripts)> loginStep(UpgradeContext context);
};

} // namespace acesso
