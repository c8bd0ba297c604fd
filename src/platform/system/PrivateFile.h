#pragma once
// The files the program writes for the operator (bank, federal, court and integration files,
// CSV and spreadsheet exports, merged documents, report exports, error lists) hold persons'
// data: names, CPF, pay. Each is its owner's alone (0600), whatever the umask, and is made so
// while it is still a temporary, before it takes its final name: nobody else ever sees it.
//
//   QSaveFile f(caminho);
//   if (!f.open(QIODevice::WriteOnly) || !sys::makePrivate(f) || ...)
//
// A file that replaces another is synced to the disk before the rename, and the folder after,
// so a power cut leaves the old file or the new one, never a truncated one.

#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace sys {

inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A file written aside and put in place whole, as QSaveFile does, but private from its first
// moment: the temporary ".<name>.XXXXXX" beside the target is created 0600 (O_EXCL), whatever the
// umask, so no other user can ever open it, and it is locked (flock) while this writer lives, so
// that a later write of the same target tells the leftover of a killed run from a live one.
// Opening sweeps such leftovers first (removeLeftovers). commit() syncs the file to the disk,
// renames it over the target and syncs the folder; destroyed without commit(), it goes.
//
//   sys::PrivateSaveFile f(caminho);
//   if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) ...
class PrivateSaveFile : public QFile
{
public:
    explicit PrivateSaveFile(const QString& target);
    ~PrivateSaveFile() override;
    PrivateSaveFile(const PrivateSaveFile&) = delete;
    PrivateSaveFile& operator=(const PrivateSaveFile&) = delete;

    // Write only (Append and Truncate are ignored: the file is always written whole).
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    bool commit();
    // Nothing is put in place: commit() fails and the temporary goes.
    void cancelWriting();
    // Where the folder cannot take a temporary but the target is writable, write it in place
    // (made 0600 before the first byte): the folder's rights, not the file's, then decide.
    void setDirectWriteFallback(bool enabled) { m_directFallback = enabled; }
    const QString& targetName() const { return m_target; }
    QString errorString() const;

private:
    QString m_target;
    QString m_temp;              // empty when written in place
    QString m_error;
    bool m_directFallback = false;
    bool m_cancelled = false;
    bool m_committed = false;
};

// The template of a temporary beside `target` that removeLeftovers knows: ".<name>.XXXXXX", for a
// QTemporaryFile that a library then writes by name (hold it with a WriteHold before closing it).
QString temporaryTemplate(const QString& target);

// What a killed earlier write of `target` left beside it: its temporaries (".<name>.XXXXXX") and
// the kept previous copies (".<name>.anterior.XXXXXX"), the user's own ordinary files that no
// live writer holds locked. They are removed and, when there were any, the notice handler is told
// once (the target's name, the folder and the count). Returns the names removed.
QStringList removeLeftovers(const QString& target);
// The text of that notice.
QString leftoversNotice(const QString& target, int count);
// Who tells the operator of removed leftovers (the program shows a message); when none is set,
// the notice goes to the process's warning output. Returns the previous handler.
using NoticeHandler = std::function<void(const QString& text)>;
NoticeHandler setLeftoversNoticeHandler(NoticeHandler handler);

// An exclusive flock on a file for as long as the hold lives, also after the writer closed or
// renamed the file (the hold keeps a descriptor of its own): removeLeftovers leaves a held file
// alone. A file system without locks gives a hold that holds nothing (held() false).
class WriteHold
{
public:
    WriteHold() = default;
    // On an open descriptor (duplicated; the caller keeps its own).
    explicit WriteHold(int fd);
    // On a file by name (opened for reading, never following a link).
    explicit WriteHold(const QString& path);
    ~WriteHold();
    WriteHold(WriteHold&& o) noexcept;
    WriteHold& operator=(WriteHold&& o) noexcept;
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;
    bool held() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};

// Owner read and write only, on the open file itself (for a QSaveFile or a QTemporaryFile, the
// temporary that becomes the file). False when the file system refuses.
bool makePrivate(QFileDevice& file);
// The same by name (a file written by a library that names its own temporaries).
bool makePrivate(const QString& path);

// Opens `file` for writing (truncating), created 0600 when new and made 0600 when it existed.
bool openPrivate(QFile& file, QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate);

// What the open file holds, written through to the disk (flush and fsync). False when it cannot.
bool syncToDisk(QFileDevice& file);
// The same for a file by name (one a library wrote and closed).
bool syncToDisk(const QString& path);
// The folder's entries (names just renamed into it) written through to the disk.
bool syncFolder(const QString& folder);

} // namespace sys
