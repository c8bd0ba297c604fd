#pragma once
// Putting restored database files in place of the live ones so that a crash
// at any moment leaves something the next start can finish.
//
// Every database of a restore is first restored beside its live file
// ("<file>.restaurando") and checked. Then a journal is written beside the main
// database ("restauracao.pendente") naming each live file, its restored file
// and the name the live file is kept under ("<file>.anterior"); only then are
// the files renamed, one database after the other (live to kept, restored to
// live). Removing the journal is the point of no return; the kept files go
// after it.
//
// A start that finds the journal finishes the swap before anything opens a
// database: every database is in one of three states (not begun, live file
// kept away, done), and each is carried to "done". So a crash never leaves a
// missing main or audit file, nor a new main database beside an old audit one.
//
// The folder is not yet known to hold a database of ours when the journal is
// found there, so a journal is followed only when it can name nothing but
// what a restore of ours makes: the journal itself and every path it names
// are ordinary files of the main database's own folder (no link), owned by the
// user the program runs as, each entry a database of the connection (the main
// file, its audit database or "SIM.FDB" beside it, in either capitals) with
// its restored and kept names. A folder is compared by its real path, every
// component of it resolved, on both sides: a path that climbs through a link
// ("<folder>/lnk/../auditoria.fdb") is judged by where the link leads, while
// an installation kept under a linked folder still finds its own journal. The
// swap then works on the resolved names, so no link is left anywhere in a
// path it renames or removes. Any other journal is left untouched and the
// start stops, saying which file and why; a journal followed but not finished
// also says where the previous databases are kept.
//
// A restore holds the folder's lock ("restauracao.lock", an advisory lock the
// system drops with the process) from its first restored file to the end of
// the swap. A restore killed before it wrote the journal leaves restored
// files that nothing names, one killed after it removed the journal leaves the
// kept files, and one killed at any moment the pack's unpacked backups in the
// installation's work folder (temp/). The next login clears them once both
// databases were found ours, when no journal names them and no restore holds
// the lock. Only the restored and kept names of the connection's databases
// and the pack's backup names are cleared, each an ordinary file of the
// program's user (never a link, never a file with a second name).

#include <QString>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

namespace acesso {

inline const QString kRestoreJournalName = QStringLiteral("restauracao.pendente");
inline const QString kRestoreLockName = QStringLiteral("restauracao.lock");
// The name a database is restored under beside its live file.
inline const QString kStagedSuffix = QStringLiteral(".restaurando");
// The name the live file is kept under until the swap is done.
inline const QString kKeptSuffix = QStringLiteral(".anterior");

struct SwapEntry
{
    QString live;     // the database file in use
    QString staged;   // the restored file beside it
    QString kept;     // where the live file goes until the swap is done
};

class RestoreSwap
{
public:
    // The journal beside a local database file, in the real path of its
    // folder (as it is named when that cannot be resolved).
    static QString journalFor(const QString& databaseFile);

    // Writes the journal, swaps every entry, removes the journal and the kept
    // files. `beforeRename` (tests) runs before each rename with its number
    // from 0. A rename that fails puts back what was swapped and returns the
    // message (saying where a previous database is kept when it could not be
    // put back); std::nullopt when everything was swapped.
    static std::optional<QString> run(const QString& journal, const std::vector<SwapEntry>& entries,
                                      const std::function<void(int)>& beforeRename = {});

    // Finishes the swap the journal beside the local main database
    // `databaseFile` describes (nothing when there is none), once the journal
    // is found to name only what a restore of ours makes (see above). Returns
    // a Portuguese message, naming the file and why, when it is not followed
    // or cannot be finished; the files are then left as they are for support.
    static std::optional<QString> finishPending(const QString& databaseFile);

    // What clearLeftovers did.
    struct Leftovers
    {
        QStringList removed;   // the files removed
        QStringList kept;      // leftovers not removed: each file with why it stays
    };

    // Clears what a killed restore left (see above): the restored and kept
    // files of the connection's databases (the main file's, its audit
    // database's and "SIM.FDB"'s, with kStagedSuffix or kKeptSuffix) beside a
    // local main database, and the pack's unpacked backups (`backupNames`) in
    // `workFolder` (the installation's temp/; none when empty). Nothing while
    // a journal exists or another process holds the folder's lock (the
    // database's; the work folder's, WorkFolderLock). Call it only once the
    // databases there were found ours: it takes the lock, creating its file.
    static Leftovers clearLeftovers(const QString& databaseFile, const QString& workFolder = {},
                                    const QStringList& backupNames = {});

    // The folder's lock of a restore, taken without waiting.
    class Lock
    {
    public:
        explicit Lock(const QString& databaseFile);
        ~Lock();
        Lock(Lock&& other) noexcept;
        Lock& operator=(Lock&&) = delete;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        // False when another process holds it (or it could not be made).
        bool held() const { return m_fd >= 0; }

    private:
        int m_fd = -1;
    };
};

// The lock of an installation's work folder (temp/) while a backup or a
// restore writes and reads its files there: an advisory lock on the folder
// itself, taken without waiting, that the system drops with the process.
// The folder must exist.
class WorkFolderLock
{
public:
    WorkFolderLock() = default;
    explicit WorkFolderLock(const QString& folder);
    ~WorkFolderLock();
    WorkFolderLock(WorkFolderLock&& other) noexcept;
    WorkFolderLock& operator=(WorkFolderLock&& other) noexcept;
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;
    // False when another process holds it (or the folder could not be opened).
    bool held() const { return m_fd >= 0; }
    // Not held because another process holds it.
    bool busy() const { return m_error == EWOULDBLOCK; }
    // Why it is not held (errno), 0 when it is.
    int error() const { return m_error; }
    // The open folder (for work relative to it); -1 when not held.
    int folder() const { return m_fd; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace acesso
