#pragma once
// The column probes of the schema upkeep at login: every column, constraint and
// index the program needs on top of the database it was given, looked up in the
// catalogue and added when missing (or, for the few columns that went away,
// dropped when present). The catalogue is the only record of what has been
// done: there is no schema version.
//
// Each probe is one row of a fixed table (kind, table, column or index name,
// statement, fatality). A pass reads the catalogue once (one query) and keeps
// that picture up to date as its statements run. Each statement is committed
// (retaining) right after it runs, so what ran before a failure stays.
//
// Two passes run at every login: a tolerant first pass before the update
// scripts (a table a script creates may still be missing), and a fatal second
// pass after them. A fatal failure shows the probe's message and answers
// Fatal: the caller ends the program without committing.

#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class TDm;

namespace acesso {

// What the schema upkeep tells the login to do next.
enum class UpgradeOutcome {
    Continue,     // go on with the login
    EndProgram,   // update scripts were applied: end so that the program is started again
    Fatal,        // a message was shown; end the program now, without committing
};

// The tables, columns and indexes of the database as the catalogue shows them.
// Names are kept exactly as the catalogue stores them (our schema's in
// capitals) and asked for by the schema's own names: a name the schema never
// makes ("inf_tcm", one with a blank or a line break) matches none of ours.
class SchemaCatalogue
{
public:
    // Reads user tables' columns (with their not-null flag), index names (with
    // segments or an expression), and constraint names, in one query.
    void read(db::Transaction& tx);

    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
    // Whether the column is declared NOT NULL; false when missing.
    bool columnNotNull(const QString& table, const QString& column) const;
    // Declared length in characters of a text column; 0 when missing or not text.
    int characterLength(const QString& table, const QString& column) const;
    // An index or a constraint of that name on that table.
    bool hasIndex(const QString& table, const QString& index) const;

    // Keep the picture in step with statements that ran.
    void addColumn(const QString& table, const QString& column);
    void removeColumn(const QString& table, const QString& column);
    void addIndex(const QString& table, const QString& index);
    void setNotNull(const QString& table, const QString& column, bool notNull);

private:
    static QString key(const QString& table, const QString& name);
    QHash<QString, bool> m_columns;   // "TABLE.COLUMN" -> not null
    QHash<QString, int> m_lengths;    // "TABLE.COLUMN" -> characters
    QSet<QString> m_tables;
    QSet<QString> m_indexes;          // "TABLE.INDEX"
};

class SchemaProbes
{
public:
    enum class Kind { Column, Drop, Index };
    enum class Fatality {
        Always,       // fatal in both passes
        SecondPass,   // tolerant in the first pass, fatal in the second
    };

    struct Probe
    {
        Kind kind;
        const char* table;
        const char* name;        // column (Column, Drop) or index/constraint name (Index)
        const char* statement;
        Fatality fatality;
    };

    // The twelve oldest probes: failures show a short message and the run goes on.
    struct OldProbe
    {
        const char* table;
        const char* column;
        const char* statement;
        bool recordInItAltera;        // the statement is also kept as IT_ALTERA.SQL_ALTERA
        const char* messageTable;     // how the message names the table
        const char* renamedFrom;      // the column this one replaces by rename, or nullptr
        const char* addStatement;     // with renamedFrom: adds the column when the old one is missing
    };

    // Result of a single probe (the named update steps use them).
    enum class Result {
        Present,    // nothing to do
        Ran,        // the statement ran and was committed
        Failed,     // it failed; tolerant: rolled back, no message
        Fatal,      // it failed fatally: message shown, the program must end
    };

    using StatementHook = std::function<void(const QString& sql)>;

    SchemaProbes(TDm& dm, MessageSink* messages, StatementHook onStatement = {});

    static const std::vector<Probe>& probes();
    static const std::vector<OldProbe>& oldestProbes();

    // Makes sure IT_ALTERA exists and holds exactly the row "0001" (every
    // installation, also a reserve one).
    void cria_IT_ALTERA();

    // Runs the whole list: tolerant first pass (false) or fatal second pass
    // (true). Does nothing on a reserve installation (INST_PRINCIPAL 'N').
    UpgradeOutcome CRIA_CAMPOS(bool secondPass);

    // Single probes, each reading the catalogue for its own object.
    Result SUB_CRIA_CAMPOS(const QString& table, const QString& column, const QString& statement, bool fatal);
    Result CRIA_INDICES(const QString& table, const QString& index, const QString& statement, bool fatal);
    Result DELETA_CAMPOS(const QString& table, const QString& column, const QString& statement);

    // Whether this is a reserve installation (PARAMS_SYSTEM.INST_PRINCIPAL = 'N').
    static bool isReserveInstallation(db::Transaction& tx, const SchemaCatalogue& catalogue);
    // Whether this is a principal one (INST_PRINCIPAL = 'S'; a missing column
    // counts as principal, since its default is 'S').
    static bool isPrincipalInstallation(db::Transaction& tx, const SchemaCatalogue& catalogue);

    // Runs one schema statement on the main transaction and commits it retaining.
    void runSchemaStatement(const QString& sql);

    // Messages.
    static QString msgNaoCriado(const QString& campo, const QString& tabela);
    static QString msgNaoExcluido(const QString& campo, const QString& tabela);
    static QString msgAntigoNaoCriado(const QString& campo, const QString& tabela);

private:
    Result runProbe(SchemaCatalogue& cat, Kind kind, const QString& table, const QString& name,
                    const QString& statement, bool fatal);
    void runOldest(SchemaCatalogue& cat);
    void show(const QString& text);

    TDm& m_dm;
    MessageSink* m_messages;
    StatementHook m_onStatement;
};

} // namespace acesso
