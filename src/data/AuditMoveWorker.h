#pragma once
// The worker that moves the audit records off the operator's path.
//
// A commit of the operator only stages its audit records (inside the main
// database) and asks the worker to move them; the worker's thread attaches
// both databases on its own attachments (a Firebird attachment is never used
// by two threads here), runs data::moveAuditRecords until nothing committed
// is left, and detaches again when no further request waits, so it holds no
// connection while idle (a restore checks that nobody else is connected).
// Requests that arrive during a pass are served by one more pass.
//
// Whoever needs the records in the audit database waits for the worker:
// flush() returns once a pass that started after the call has ended (the
// audit report, a new connection, tests); the destructor waits the same way,
// then ends the thread, so closing the program moves everything committed
// before it ends. A failed pass loses nothing: the records stay staged for
// the next one, and the failure goes to the exception log (a lock conflict,
// another program moving the same records, is not a failure).

#include "data/AuditMove.h"
#include "platform/db/Db.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace data {

class AuditMoveWorker
{
public:
    // The result of one pass.
    struct Pass
    {
        std::int64_t moved = 0;        // operations moved
        std::exception_ptr error;      // what failed (nothing moved of that group), or null
        bool lockConflict = false;     // the failure was another mover holding the records
    };

    AuditMoveWorker() = default;
    ~AuditMoveWorker();
    AuditMoveWorker(const AuditMoveWorker&) = delete;
    AuditMoveWorker& operator=(const AuditMoveWorker&) = delete;

    // The databases later passes attach (empty database: no moves). Waits
    // for a pass under way to end first.
    void setDatabases(const db::ConnectParams& main, const db::ConnectParams& audit);
    void clearDatabases();
    bool hasDatabases() const;

    // Options of later passes (tests: a point to stop at).
    void setOptions(const AuditMoveOptions& options);

    // Asks for a pass; returns at once. The thread starts with the first request.
    void request();
    // Asks for a pass and waits until one that started after this call ended;
    // returns it. Returns an empty pass when no databases are set.
    Pass flush();

    // Whether a pass is under way or asked for.
    bool busy() const;
    // Passes asked for so far, by commits and by waits (tests follow the worker with it).
    std::uint64_t requests() const;

private:
    void run();
    Pass pass(const db::ConnectParams& main, const db::ConnectParams& audit, const AuditMoveOptions& options);
    void stop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::thread m_thread;
    bool m_stopping = false;
    bool m_running = false;             // a pass is under way
    std::uint64_t m_requested = 0;      // requests so far
    std::uint64_t m_started = 0;        // the request count when the latest pass started
    std::uint64_t m_finished = 0;       // the request count when the latest finished pass started
    Pass m_last;
    std::optional<db::ConnectParams> m_main, m_audit;
    AuditMoveOptions m_options;
};

} // namespace data
