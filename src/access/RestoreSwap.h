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
// its restored and kept names. Any other journal is left untouched and the start
// stops, saying which file and why.
//
// A restore holds the folder's lock ("restauracao.lock", an advisory lock the
// system drops with the process) from its first restored file to the end of
// the swap. A restore killed before it wrote the journal leaves restored
// files that nothing names; the next login clears them once both databases
// were found ours, when no journal names them and no restore holds the lock.
// Only the restored names of the connection's databases are cleared.

#include <QString>
#include <QStringList>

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
    // The journal beside a local database file.
    static QString journalFor(const QString& databaseFile);

    // Writes the journal, swaps every entry, removes the journal and the kept
    // files. `beforeRename` (tests) runs before each rename with its number
    // from 0. A rename that fails puts back what was swapped and returns the
    // message; std::nullopt when everything was swapped.
    static std::optional<QString> run(const QString& journal, const std::vector<SwapEntry>& entries,
                                      const std::function<void(int)>& beforeRename = {});

    // Finishes the swap the journal beside the local main database
    // `databaseFile` describes (nothing when there is none), once the journal
    // is found to name only what a restore of ours makes (see above). Returns
    // a Portuguese message, naming the file and why, when it is not followed
    // or cannot be finished; the files are then left as they are for support.
    static std::optional<QString> finishPending(const QString& databaseFile);

    // Removes the restored files of the connection's databases (the main
    // file's, its audit database's and "SIM.FDB"'s, with kStagedSuffix) beside a
    // local main database that a killed restore left: nothing while a journal
    // exists or another process holds the folder's lock. Call it only once the
    // databases there were found ours: it takes the lock, creating its file.
    // Returns the files removed.
    static QStringList clearLeftovers(const QString& databaseFile);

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

} // namespace acesso
