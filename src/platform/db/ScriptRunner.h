#pragma once
// Runs a Firebird script (the text isql takes) one statement at a time.
//
//  - Statements end with the terminator (";" unless set; the program's update
//    scripts use "^"); "SET TERM x ;" changes it, as in isql. Terminators
//    inside string literals, quoted names and comments do not count.
//  - Each schema statement (CREATE, ALTER, DROP, GRANT ...) runs and is
//    committed in a transaction of its own; data statements run in one work
//    transaction, committed by "COMMIT;" and at the end of the script.
//  - "COMMIT" and "ROLLBACK" act on the work transaction; "SET AUTODDL",
//    "SET NAMES", "SET SQL DIALECT 3" and isql's display settings are skipped;
//    "EXIT" commits and ends the script, "QUIT" rolls back and ends it. "SET SQL
//    DIALECT" 1 or 2, "CREATE DATABASE", "CONNECT", "INPUT" and the other isql
//    commands that reach outside the database are refused with a ScriptError
//    before any statement of the script runs.
//  - The text goes to the server as written: ":NAME" in a procedure or trigger
//    body is the body's variable, never a parameter.
//  - The first failing statement stops the run: the work transaction's
//    uncommitted changes are rolled back (schema statements already run stay
//    committed) and a ScriptError names the statement and its line.

#include "Db.h"

#include <functional>

namespace db {

struct ScriptStatement
{
    enum class Kind { Sql, Commit, Rollback, SetTerm, Skipped, Exit, Quit, Refused };
    Kind kind = Kind::Sql;
    QString text;    // as written, without its terminator, blanks around it removed
    int line = 0;    // line of the script where it starts (1-based)
    int index = 0;   // position among the script's statements (0-based)
};

class ScriptError : public Error
{
public:
    ScriptError(const Error& cause, const ScriptStatement& statement);
    ScriptError(const QString& message, const ScriptStatement& statement);
    const ScriptStatement& failedStatement() const { return m_failed; }
    int line() const { return m_failed.line; }

private:
    ScriptStatement m_failed;
};

class ScriptRunner
{
public:
    // Called before each statement runs, with the number of statements in the
    // script (for progress bars and the caller's log).
    using Callback = std::function<void(const ScriptStatement&, int total)>;

    explicit ScriptRunner(Attachment& att);

    void setTerminator(const QString& terminator);
    const QString& terminator() const { return m_terminator; }
    void setTransactionOptions(const TransactionOptions& options) { m_options = options; }
    void setCallback(Callback cb) { m_callback = std::move(cb); }

    // The statements of a script; text holding only comments is left out.
    static std::vector<ScriptStatement> split(const QString& script, const QString& terminator = QStringLiteral(";"));

    // Runs the script; returns the number of SQL statements run.
    int run(const QString& script);

private:
    void runSql(const ScriptStatement& s, Transaction& work);

    Attachment& m_att;
    QString m_terminator = QStringLiteral(";");
    TransactionOptions m_options;
    Callback m_callback;
};

} // namespace db
