#pragma once
// Internals of the Firebird layer shared by its .cpp files (not for callers).

#include "Db.h"
#include "SqlParameters.h"

#include <firebird/Interface.h>

#include <QHash>

#include <unordered_map>
#include <unordered_set>

#include <list>
#include <memory>
#include <vector>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// One status object for one call (or a short run of calls) to the client library.
class Status
{
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void reset() { m_wrapper.init(); }
    // Throws the error held, if any, with the statement text attached.
    void check(const QString& statement = {});
    Error error(const QString& statement = {});

private:
    Firebird::IStatus* m_raw;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Errors raised by this layer itself, shaped like the server's.
Error notConnected();
Error noTransaction();

// Blob helpers.
QByteArray readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id);
ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const QByteArray& bytes);

// A prepared statement with what is needed to run it again.
struct Prepared
{
    QString key;                             // the SQL text as given (cache key)
    ParsedSql parsed;
    Firebird::IStatement* stmt = nullptr;
    unsigned type = 0;                       // isc_info_sql_stmt_*
    bool hasCursor = false;
    Firebird::IMessageMetadata* inMeta = nullptr;   // the server's description of the parameters
    Firebird::IMessageMetadata* outMeta = nullptr;  // the server's description of the row
    unsigned outLength = 0;
    std::vector<unsigned> outOffsets, outNullOffsets;
    std::vector<Column> columns;
    QHash<QString, int> columnByName;        // each column's name as the server gives it -> its first index
    std::vector<Column> params;              // server's parameter types, per "?"

    // Input message built from our own types, kept while the shape stays.
    Firebird::IMessageMetadata* ourInMeta = nullptr;
    std::vector<unsigned> ourShape;          // type, subtype, length, scale, charset per "?"
    std::vector<unsigned> ourOffsets, ourNullOffsets;
    unsigned ourLength = 0;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    ~Prepared();
};

} // namespace db::fb

namespace db {

struct Attachment::Impl : std::enable_shared_from_this<Attachment::Impl>
{
    Attachment* owner = nullptr;
    Firebird::IAttachment* att = nullptr;
    QString name;
    // What the attachment was made with: a read ahead opens another one alike.
    ConnectParams params;

    std::uint64_t prepares = 0;
    int cacheLimit = 256;
    int idleCount = 0;
    // Most recently used text first; idle statements per text.
    std::list<QString> lru;
    struct Slot
    {
        std::vector<std::unique_ptr<fb::Prepared>> idle;
        std::list<QString>::iterator pos;
    };
    std::unordered_map<QString, Slot> cache;
    // Transactions started here (registered while their state lives).
    std::unordered_set<Transaction::Impl*> transactions;

    ~Impl();
    Firebird::IAttachment* handle() const;   // throws when detached
    std::unique_ptr<fb::Prepared> acquire(Firebird::ITransaction* tra, const QString& sql);
    void release(std::unique_ptr<fb::Prepared> p);
    void clearCache();
    void trimCache();
    void close(bool drop);
    int activeTransactions() const;
};

struct Transaction::Impl : std::enable_shared_from_this<Transaction::Impl>
{
    std::shared_ptr<Attachment::Impl> att;
    Firebird::ITransaction* tra = nullptr;
    Isolation isolation = Isolation::ReadCommittedRecVersion;
    // A statement other than a select ran since the start (or the last commit or rollback
    // retaining): the transaction may see changes nobody else sees.
    bool changed = false;

    ~Impl();
    Firebird::ITransaction* handle() const;  // throws when not active
};

} // namespace db
