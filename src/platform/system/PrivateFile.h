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

namespace sys {

inline constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
