#pragma once
// Moving the audit records from the main database to the audit database.
//
// The audit triggers of the main database stage each recorded row operation
// inside the transaction of the change (see the main schema): as one text row
// of LOG_STAGING (the triggers built on the logging procedures) or as one
// typed row of a table LOG_STAGING_<table> (the pay rows' trigger). Committed
// staged rows are moved here to LOG_OPERATIONS and LOG_DATA of the audit
// database, a group at a time:
//
//   1. the main side reads a group of staged rows in one snapshot and deletes
//      exactly those rows, without committing;
//   2. the audit side writes their records, and with each operation its key
//      (the main database's LOG_ORIGIN and the staging id) into LOG_MOVED,
//      skipping an operation whose key is already there; then it commits;
//   3. the main side commits the deletes.
//
// A crash before 2 commits leaves nothing written and the rows staged; a
// crash between the two commits leaves the records written and the rows
// staged, and the next move finds their keys and only deletes the rows. So a
// record is never lost or doubled, and there are no two-phase transactions
// to wait in limbo for an administrator.
//
// Two movers at once (two programs) never write an operation twice: the
// second one's delete of rows the first has deleted fails with a lock
// conflict before it writes anything, and so does its write of a key the
// first has written and not committed.

#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace data {

// One staged row operation, as its columns will land in the audit database.
struct AuditOperation
{
    QString tableName, operation, operationDesc, user, pk1, dbUser, transactionId, clientAddress,
        networkProtocol, isolation, day, time;
    struct Column
    {
        QString name, newValue, oldValue;
    };
    std::vector<Column> columns;
    std::int64_t stagingId = 0;   // the staged row's id (not part of the text)
};

// Reads a staged text (fields as "<length in characters>:<characters>").
// Throws std::runtime_error for a text that is not one operation.
AuditOperation parseStagedOperation(const QString& text);
// The inverse, for tests and tools.
QString stageOperationText(const AuditOperation& op);

// The named points a group of the move passes, in order.
enum class AuditMovePoint {
    Read,             // the group's staged rows are read, nothing written yet
    Deleted,          // the staged rows are deleted, uncommitted
    Written,          // their records are written to the audit database, uncommitted
    AuditCommitted,   // the audit side is committed, the deletes not yet
    MainCommitted,    // both sides committed
};
const char* auditMovePointName(AuditMovePoint point);

struct AuditMoveOptions
{
    int operationsPerTransaction = 5000;   // staged rows per group
    int batchBytes = 30000;                // bytes handed to the audit database per call (at most 32000)
    // Called as each group passes each point (tests: a crash at that point).
    std::function<void(AuditMovePoint)> atPoint;
};

// Makes both databases ready for moves and returns the main database's name
// in the keys (its LOG_ORIGIN, 16 bytes): creates LOG_MOVED in the audit
// database and LOG_ORIGIN in the main database when an older database lacks
// them, and, when the main database's staging ids are behind the highest one
// already moved from it (a main database restored from a backup older than
// its audit database), moves its generator past it, so that a new operation
// never takes the key of a moved one. Run at each connection of the audit
// database, before anything is staged, and by every move.
QByteArray prepareAuditMove(db::Attachment& main, db::Attachment& audit);

// Moves every staged row committed so far; returns how many operations
// moved (written now or found already written). Throws db::Error (a lock
// conflict when another mover holds the rows) or std::runtime_error; on a
// throw nothing of the failed group is lost or doubled, and its rows stay
// staged for the next move.
std::int64_t moveAuditRecords(db::Attachment& main, db::Attachment& audit, const AuditMoveOptions& options = {});

// The same, never throwing: a lock conflict (another mover at work) is left
// to that mover, any other failure goes to the exception log; the records
// stay staged for the next move. Returns the operations moved.
std::int64_t moveAuditRecordsLogged(db::Attachment& main, db::Attachment& audit) noexcept;

// Whether the main database stages audit records (has LOG_STAGING).
bool stagesAuditRecords(db::Transaction& mainTx);

} // namespace data
