#include "data/AuditMoveWorker.h"

#include "data/ExceptionLog.h"

namespace data {

AuditMoveWorker::~AuditMoveWorker()
{
    stop();
}

void AuditMoveWorker::stop()
{
    if (m_thread.joinable()) {
        flush();
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
}

void AuditMoveWorker::setDatabases(const db::ConnectParams& main, const db::ConnectParams& audit)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_running; });
    m_main = main;
    m_audit = audit;
}

void AuditMoveWorker::clearDatabases()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_running; });
    m_main.reset();
    m_audit.reset();
}

bool AuditMoveWorker::hasDatabases() const
{
    std::lock_guard lock(m_mutex);
    return m_main && m_audit;
}

void AuditMoveWorker::setOptions(const AuditMoveOptions& options)
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_running; });
    m_options = options;
}

void AuditMoveWorker::request()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_main || !m_audit)
            return;
        ++m_requested;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

AuditMoveWorker::Pass AuditMoveWorker::flush()
{
    std::unique_lock lock(m_mutex);
    if (!m_main || !m_audit) {
        // Nothing to move to; a pass under way still ends first.
        m_done.wait(lock, [this] { return !m_running; });
        return {};
    }
    const std::uint64_t mine = ++m_requested;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
    m_done.wait(lock, [this, mine] { return m_finished >= mine; });
    return m_last;
}

bool AuditMoveWorker::busy() const
{
    std::lock_guard lock(m_mutex);
    return m_running || m_requested > m_finished;
}

std::uint64_t AuditMoveWorker::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requested;
}

void AuditMoveWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_requested > m_finished; });
        if (m_requested == m_finished && m_stopping)
            return;
        m_started = m_requested;
        m_running = true;
        std::optional<db::ConnectParams> main = m_main, audit = m_audit;
        const AuditMoveOptions options = m_options;
        lock.unlock();
        Pass result;
        if (main && audit)
            result = pass(*main, *audit, options);
        lock.lock();
        m_last = result;
        m_finished = m_started;
        m_running = false;
        m_done.notify_all();
    }
}

AuditMoveWorker::Pass AuditMoveWorker::pass(const db::ConnectParams& main, const db::ConnectParams& audit,
                                            const AuditMoveOptions& options)
{
    Pass result;
    try {
        // This thread's own attachments, gone when the pass ends.
        db::Attachment m = db::Attachment::attach(main);
        db::Attachment a = db::Attachment::attach(audit);
        result.moved = moveAuditRecords(m, a, options);
    } catch (const db::Error& e) {
        result.error = std::current_exception();
        result.lockConflict = e.isLockConflict();
        if (!result.lockConflict)
            ExceptionLog::global().record(result.error);
    } catch (...) {
        result.error = std::current_exception();
        ExceptionLog::global().record(result.error);
    }
    return result;
}

} // namespace data
