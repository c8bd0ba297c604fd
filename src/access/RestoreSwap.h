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

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace acesso {

inline const QString kRestoreJournalName = QStringLiteral("restauracao.pendente");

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

    // Finishes the swap a journal describes (nothing when there is none).
    // Returns a Portuguese message when it cannot be finished; the files are
    // then left as they are for support.
    static std::optional<QString> finishPending(const QString& journal);
};

} // namespace acesso
