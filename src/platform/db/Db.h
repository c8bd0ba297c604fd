#pragma once
// Firebird access over the client library's object API.
//
// Contract used by the rest of the program (the implementation may add to it,
// but these names and meanings stay):
//  - Attachment: move-only; create/attach by path (embedded) or "host:path"
//    (server); UTF8 connection charset; owns a prepared-statement cache.
//  - Transaction: explicit start with options; commit, commitRetaining,
//    rollback, rollbackRetaining, isActive; rolls back in its destructor if
//    still active (never commits on scope exit).
//  - Query: SQL text with named parameters ":NAME" (a name may appear several
//    times), bound by type; prepared once per attachment and SQL text (cache);
//    typed column reads by name after next().
//  - Error: carries the ISC error code, SQLCODE, SQLSTATE, the server's text
//    and the statement text.
//
// Pointing a connection at a server
// ---------------------------------
// ConnectParams::database takes what the Firebird client takes:
//  - "/var/lib/zevorozoze/folha.fdb"        a file opened by the embedded engine
//                                           inside this process (no server; the
//                                           password is not checked);
//  - "host:/var/lib/zevorozoze/folha.fdb"   the database on a Firebird server
//                                           at host, default port 3050;
//  - "host/3051:/path/folha.fdb"            the same on another port;
//  - "host:alias"                           an alias from the server's databases.conf.
// With a server, user and password are checked by the server: both come from the
// installation's settings (config/, file mode 0600), never from a literal in the
// code, and the password is never written to a log, an error text or a report
// (Error carries the server's text and the statement, never the connection
// parameters). The role, when set, is passed as the SQL role.
//
// Object lifetimes: a Transaction and a Query keep what they need of their
// attachment alive, so destroying objects in any order is safe: the connection
// closes by detach() or when the Attachment object and every Transaction and
// Query on it are gone. A statement run after detach() fails with a db::Error.

#include "platform/system/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <stdexcept>
#include <variant>
#include <vector>

namespace db {

// ---------------------------------------------------------------- errors

class Error : public std::runtime_error
{
public:
    Error(QString message, std::vector<std::intptr_t> iscCodes, int sqlCode, QString sqlState,
          QString statement = {});

    // The status vector's error codes in order (isc_* values), first is the primary one.
    const std::vector<std::intptr_t>& iscCodes() const { return m_codes; }
    // The most specific code: the first isc code of the vector that is not a
    // generic wrapper. Wrappers are isc_dsql_error, isc_sqlerr, isc_deadlock,
    // isc_no_meta_update and isc_dsql_command_err when another code follows
    // them. So a nowait lock conflict gives isc_lock_conflict, a wait update
    // conflict (deadlock, update_conflict, ...) isc_update_conflict, a unique
    // violation isc_unique_key_violation, a foreign key isc_foreign_key, a
    // not-null column isc_not_valid, a trigger's exception isc_except and
    // "Dynamic SQL Error / SQL error code / Table unknown" isc_dsql_relation_err.
    // Trailing details (concurrent transaction number, problematic key value,
    // line and column) never replace the code they explain. 0 when empty.
    std::intptr_t iscCode() const;
    bool hasIscCode(std::intptr_t code) const;
    int sqlCode() const { return m_sqlCode; }
    const QString& sqlState() const { return m_sqlState; }
    // The server's full text (all lines of the status vector).
    const QString& serverText() const { return m_message; }
    const QString& statement() const { return m_statement; }
    void setStatement(const QString& sql) { m_statement = sql; }

    bool isLockConflict() const;      // update conflict / deadlock (isc_deadlock, isc_lock_conflict, isc_update_conflict)
    bool isUniqueViolation() const;   // isc_unique_key_violation / isc_no_dup
    bool isForeignKeyViolation() const; // isc_foreign_key
    bool isNotNullViolation() const;  // isc_not_valid (validation / not null)

private:
    QString m_message;
    std::vector<std::intptr_t> m_codes;
    int m_sqlCode = 0;
    QString m_sqlState;
    QString m_statement;
};

// ---------------------------------------------------------------- values

// A value read from or bound to a statement. Text is UTF-8 on the wire.
class Value
{
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, sys::Currency,
                                 QString, QByteArray, QDate, QTime, QDateTime>;
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_v(v) {}
    Value(int v) : m_v(std::int64_t(v)) {}
    Value(std::int64_t v) : m_v(v) {}
    // Other integer types (qint64, long long, unsigned, short) as 64-bit integers.
    template <class T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int>
                                   && !std::is_same_v<T, std::int64_t> && !std::is_same_v<T, char>
                                   && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>,
                               int> = 0>
    Value(T v) : m_v(std::int64_t(v)) {}
    // A single character is text, never its code.
    Value(char c) : m_v(QString(QChar::fromLatin1(c))) {}
    Value(QChar c) : m_v(QString(c)) {}
    Value(double v) : m_v(v) {}
    Value(sys::Currency v) : m_v(v) {}
    Value(const QString& v) : m_v(v) {}
    Value(const char* v) : m_v(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : m_v(v) {}
    Value(const QDate& v) : m_v(v) {}
    Value(const QTime& v) : m_v(v) {}
    Value(const QDateTime& v) : m_v(v) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    const Storage& storage() const { return m_v; }

    // Conversions; a null gives the default (0, empty, invalid date). Text that is
    // not a number gives 0 for toInt (use toIntChecked to tell). Amounts and
    // doubles become integers rounded to nearest, ties to even; text is read
    // trimmed, with "." or "," as decimal mark for amounts.
    std::int64_t toInt() const;
    std::optional<std::int64_t> toIntChecked() const;
    double toDouble() const;
    sys::Currency toCurrency() const;
    // Numbers as "123" / "12.34" ("." decimal mark; amounts keep at least two and
    // at most four places, trailing zeros beyond two dropped), booleans "true" /
    // "false", dates ISO ("2024-01-31", "13:45:00", "2024-01-31T13:45:00"; the
    // milliseconds only when not zero).
    QString toString() const;
    QByteArray toBytes() const;        // blobs and OCTETS text as bytes; text as UTF-8
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

    // Helpers for tests and messages.
    template <class T> bool holds() const { return std::holds_alternative<T>(m_v); }

private:
    Storage m_v;
};

// ---------------------------------------------------------------- connection

struct ConnectParams
{
    QString database;        // "/path/file.fdb" (embedded) or "host:/path/file.fdb" / "host/port:path"
    QString user = "SYSDBA";
    QString password;        // from the installation's settings; never logged
    QString role;
    QString charset = "UTF8";
    // Attach without running the database's own database triggers (on connect,
    // on transaction start...). For every database the installation did not
    // create: a foreign file must not run its code with our login. Honoured
    // for the administrator or the database's owner only.
    bool noDbTriggers = false;
};

enum class Isolation { ReadCommittedRecVersion, ReadCommittedNoRecVersion, Snapshot, TableStability };

struct TransactionOptions
{
    Isolation isolation = Isolation::ReadCommittedRecVersion;
    bool wait = false;       // false: nowait (fail at once on a lock conflict)
    bool readOnly = false;
    int lockTimeout = 0;     // seconds, with wait; 0 = wait forever
};

class Transaction;
class Query;

class Attachment
{
public:
    Attachment();
    ~Attachment();
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    static Attachment create(const ConnectParams& p, int pageSize = 16384);
    static Attachment attach(const ConnectParams& p);

    bool isConnected() const;
    // Both refuse with isc_open_trans while a transaction started here is
    // active (commit or roll it back first); the attachment then stays usable.
    void detach();
    void dropDatabase();
    const QString& databaseName() const;

    // Next value of a generator (sequence), in its own statement on tx. The name
    // must be a plain identifier (letters, digits, "_", "$"; std::invalid_argument
    // otherwise), since a generator's name cannot be a bound parameter.
    std::int64_t nextValue(Transaction& tx, const QString& generator, std::int64_t step = 1);

    // Prepared-statement cache. Statements are kept per SQL text (most recently
    // used first, at most statementCacheLimit() idle ones); a statement in use by
    // a Query is never shared: a second Query on the same text while the first
    // is alive gets its own statement. Schema statements are never cached, and
    // running one (through Query or executeImmediate) empties the cache first,
    // since idle statements keep the tables they use in use.
    std::uint64_t prepareCount() const;      // statements prepared on this attachment so far
    int cachedStatementCount() const;        // idle statements in the cache
    void clearStatementCache();              // e.g. after changing the schema
    int statementCacheLimit() const;
    void setStatementCacheLimit(int limit);

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::shared_ptr<Impl> d;
};

class Transaction
{
public:
    Transaction();
    explicit Transaction(Attachment& att, const TransactionOptions& opt = {});
    ~Transaction();
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // The destructor rolls back an active transaction; a Query still alive on it
    // delays that rollback until the Query goes too.

    void start(Attachment& att, const TransactionOptions& opt = {});
    bool isActive() const;
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // First phase of a two-phase commit over several databases: once every
    // transaction of the group is prepared, commit each. A prepared
    // transaction survives a crash "in limbo" (neither committed nor rolled
    // back) until it is resolved, so the group's work is never half-done.
    void prepare();

    // The attachment the transaction was started on; throws std::logic_error when
    // there is none (never started, or that Attachment object is gone).
    Attachment& attachment() const;
    // Runs one statement without results (or ignoring them); returns rows affected.
    // Named parameters are bound from params (see Query).
    std::int64_t execute(const QString& sql);
    std::int64_t execute(const QString& sql, const std::vector<std::pair<QString, Value>>& params);
    // Runs the text as it is: no parameters, no statement cache. For schema
    // statements and procedure or trigger bodies, where ":NAME" is a variable.
    void executeImmediate(const QString& sql);

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::shared_ptr<Impl> d;
};

struct Column
{
    QString name;       // alias or field name, upper case as the server gives it
    QString relation;   // table, when the column comes from one
    int type = 0;       // SQL_* type code without the null bit
    int subType = 0;
    int scale = 0;      // negative for scaled numerics
    int length = 0;     // bytes
    int charSet = 0;
    bool nullable = true;
};

// A statement on a transaction.
//
// Named parameters: ":NAME" (letters, digits, "_", "$"; case-insensitive) is a
// parameter anywhere outside string literals '...', quoted identifiers "...",
// and comments (-- and /* */); ":" not followed by a letter or "_" is left as
// it is. In EXECUTE BLOCK only the header before AS takes parameters (the body's
// ":x" are its variables); schema statements (CREATE, ALTER, RECREATE, DROP,
// DECLARE, COMMENT, GRANT, REVOKE) take none. Positional "?" markers are not
// accepted (std::invalid_argument): parameters are bound by name only.
//
// Binding: a value is sent with its own type (amounts as 64-bit integers with
// four places, text as UTF-8, bytes as OCTETS, blobs written first when the
// parameter is a blob) and the server converts it to the column's type; so an
// amount stored into NUMERIC(18,2) is rounded half away from zero by the server.
// Every parameter must be bound (a null with bindNull) before execute; bindings
// stay for the next run until changed or cleared.
//
// Reading: integers of scale 0 -> int64; scaled numerics (NUMERIC/DECIMAL) ->
// sys::Currency, those with more than four places rounded half-even to four;
// FLOAT/DOUBLE -> double; CHAR/VARCHAR -> QString (CHAR keeps the server's
// padding to its length in characters), OCTETS -> QByteArray; text blobs ->
// QString, other blobs -> QByteArray; DATE/TIME/TIMESTAMP -> QDate/QTime/QDateTime
// (local time, as stored); BOOLEAN -> bool.
class Query
{
public:
    // Prepares (or takes from the attachment's cache) the statement text.
    Query(Transaction& tx, const QString& sql);
    ~Query();
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;

    const QString& sql() const;
    QStringList parameterNames() const;        // distinct names in first-appearance order
    bool hasParameter(const QString& name) const;

    Query& bind(const QString& name, const Value& v);   // throws std::invalid_argument for an unknown name
    // The parameter at `index` of parameterNames(), without looking the name up
    // (statements with very many parameters); std::out_of_range for a bad index.
    Query& bindAt(int index, const Value& v);
    Query& bindNull(const QString& name);
    void clearBindings();

    // Runs the statement. For a select, rows are then read with next().
    void execute();
    // Runs a select as execute() does, for a long read whose rows are worked on one at a time:
    // the rows are read on a connection of their own (the attachment's database, user and role),
    // in a thread of their own, while the caller works on those already read. They wait for
    // next() in memory up to 1 MiB, beyond that in a temporary file, so the read never waits for
    // the caller and holds no more memory however long it is. It reads what execute() would:
    // it is used only on a read committed transaction that has changed nothing yet (a statement
    // other than a select run on it, until its next commit or rollback retaining), for a
    // statement without blob columns; otherwise, or when the second connection cannot be made,
    // this is execute() itself (when the second connection fails, that run is made at the first
    // next(): a caller that changes its transaction between the two must not rely on the rows
    // from before its change). A failure of the read comes out of next() after the rows read
    // before it; close() or a new run stops the read (after the fetch under way).
    void executeAhead();
    // Whether the rows of the last run come from a read ahead (for tests and measurements).
    bool readsAhead() const;
    bool next();
    // Runs a statement that returns no rows (or one row of returning values);
    // returns the number of rows affected.
    std::int64_t executeUpdate();
    void close();

    // Rows affected by the last run (insert, update, delete; fetched rows of a select).
    std::int64_t rowsAffected() const;
    bool isSelect() const;                       // the statement returns rows through a cursor

    const std::vector<Column>& columns() const;
    int columnIndex(const QString& name) const;  // -1 when absent (case-insensitive)
    // Values of the current row (after next(), or after a run that returned one
    // row of values); std::out_of_range for a bad index, std::logic_error with no row.
    Value value(int index) const;
    Value value(const QString& name) const;      // throws std::invalid_argument for an unknown name
    bool isNull(const QString& name) const;
    // The bytes of a text column (CHAR or VARCHAR) of the current row as the server sent them
    // (in the connection's charset; a CHAR padded with blanks), read in place without making a
    // Value, for a long read that turns each into its own form: valid until the next row. None
    // for a null; std::invalid_argument for a column of another type, and value()'s errors.
    std::optional<QByteArrayView> textBytes(int index) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Convenience: first column of the first row, or a null Value when there is no row.
Value scalar(Transaction& tx, const QString& sql, const std::vector<std::pair<QString, Value>>& params = {});

} // namespace db
