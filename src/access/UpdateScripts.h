#pragma once
// Update scripts: changes of the database that the column probes cannot
// express (tables, procedures, triggers, data corrections) reach an
// installation as "*.txt" files in the script folder of its root. At login, on
// a principal installation and for an operator entitled to them, every file
// not yet recorded in ATUALIZA_DDL is run (statements separated by "^") and
// recorded; when one or more were applied the program ends so that it is
// started again on the new schema.
//
// The same table records the named update steps; the script runner here is
// also how they and the probes run their scripts.

#include "access/SchemaProbes.h"
#include "data/FuncaoGeralSql.h"
#include "data/MessageSink.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TDm;

namespace acesso {

inline const QString kMsgIniciarAtualizacoes = QStringLiteral("Clique em OK para iniciar atualizações...");
inline const QString kMsgAtualizacoesConcluidas = QStringLiteral("Atualizações concluídas com sucesso...");
inline const QString kMsgProgramaSeraEncerrado =
    QStringLiteral("O programa vai ser encerrado para finalizar atualizações");
inline const QString kMsgOutrasInstancias = QStringLiteral(
    "Há outras janelas do sistema abertas por este usuário neste computador. Elas serão encerradas para "
    "concluir as atualizações.");

// "SCRIPT DE ATUALIZAÇÃO >>name<< NÃO PODE SER ATUALIZADO, ..."
QString msgScriptNaoAtualizado(const QString& nome);
// A data-change file could not leave the list of scripts.
QString msgScriptNaoRenomeado(const QString& nome);

// The running copies of this program's own file started by the same user,
// this process left out. `procRoot` exists for tests.
std::vector<std::int64_t> outrasInstanciasDoUsuario(const QString& procRoot = QStringLiteral("/proc"));

// Tells the operator and ends those copies (SIGTERM). True when any was ended.
// `sendSignal` exists for tests.
bool encerrarOutrasInstancias(MessageSink* messages, const QString& procRoot = QStringLiteral("/proc"),
                              const std::function<bool(std::int64_t)>& sendSignal = {});

class UpdateScripts
{
public:
    struct Hooks
    {
        MessageSink* messages = nullptr;
        FuncaoGeral::MostrarGerandoConsulta* espera = nullptr;   // wait window of kind 'A'; optional
        // Every statement the scripts run, before it runs (log, tests).
        std::function<void(const QString& sql)> onStatement;
        // After each applied script, so that the next one and the rest of the
        // login see the new schema. Empty: the prepared statements are dropped.
        std::function<void()> reconnect;
        // Ends the other copies of the program before this one ends. Empty:
        // encerrarOutrasInstancias on /proc.
        std::function<void(MessageSink*)> endOtherInstances;
    };

    // `scriptFolder` empty: the installation's script folder.
    UpdateScripts(TDm& dm, QString scriptFolder, Hooks hooks);

    // Runs statements separated by "^" on the main database; schema statements
    // are committed each on its own. True when the whole text ran; never raises.
    bool ExecuteScript(const QString& text);

    // Records a name in ATUALIZA_DDL with the server's date and time and
    // commits; false on any failure (nothing recorded).
    bool SalvaScriptAtualizacao(const QString& nome);
    // Whether the name is recorded, ignoring case (the named steps).
    bool VerificaScriptAtualizacao(const QString& nome);
    // Whether the name is recorded exactly as given (the script files).
    bool scriptRegistrado(const QString& nome);

    // Creates ATUALIZA_DDL when the database lacks it.
    void criaTabelaAtualizaDDL();
    bool tabelaAtualizaDDLExiste();

    // The script files in the order they run: "*.txt", sorted by name ignoring case.
    QStringList arquivosScript() const;

    // Applies the new script files. Continue: none applied (also when the
    // table had to be created first: nothing runs then); EndProgram: some
    // applied, the program must end; Fatal: a script failed (message shown),
    // the program must end without committing.
    UpgradeOutcome ATUALIZA_DDL();

    const QString& scriptFolder() const { return m_folder; }

private:
    void endOthers();
    bool retireDataChangeFile(const QString& nome);

    TDm& m_dm;
    QString m_folder;
    Hooks m_hooks;
};

} // namespace acesso
