#pragma once
// Moving the audit records from the main database to the audit database.
//
// The audit triggers of the main database stage each recorded row operation
// as one row of LOG_STAGING, inside the transaction of the change (see the
// main schema). Committed staged rows are moved here to LOG_OPERATIONS and
// LOG_DATA of the audit database in one two-phase transaction over both
// databases: the audit side is prepared, then the main side (which deletes
// exactly the rows it read), then both commit. A failure before the commits
// leaves everything as it was; a crash between them leaves the group in limbo,
// never half-applied, so a record is never lost or doubled.
//
// Two movers at once (two operators committing) never move a row twice: the
// main side reads and deletes in one snapshot, and the second delete of a row
// fails with a lock conflict, which undoes that mover's whole group.

#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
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
};

// Reads a staged text (fields as "<length in characters>:<characters>").
// Throws std::runtime_error for a text that is not one operation.
AuditOperation parseStagedOperation(const QString& text);
// The inverse, for tests and tools.
QString stageOperationText(const AuditOperation& op);

struct AuditMoveOptions
{
    int operationsPerTransaction = 5000;   // staged rows per two-phase group
    int batchBytes = 30000;                // bytes handed to the audit database per call (at most 32000)
};

// Moves every staged row committed so far; returns how many operations moved.
// Throws db::Error (a lock conflict when another mover holds the rows) or
// std::runtime_error; on a throw nothing of the failed group has moved.
std::int64_t moveAuditRecords(db::Attachment& main, db::Attachment& audit, const AuditMoveOptions& options = {});

// The same, never throwing: a lock conflict (another mover at work) is left
// to that mover, any other failure goes to the exception log; the records
// stay staged for the next move. Returns the operations moved.
std::int64_t moveAuditRecordsLogged(db::Attachment& main, db::Attachment& audit) noexcept;

// Whether the main database stages audit records (has LOG_STAGING).
bool stagesAuditRecords(db::Transaction& mainTx);

} // namespace data
