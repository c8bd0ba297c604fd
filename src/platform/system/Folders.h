#pragma once
// Folder and file routines used by exports, backups and the work folder.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace sys {

struct FolderResult
{
    int done = 0;          // files deleted or copied
    QStringList failed;    // names that could not be deleted or copied
};

// Deletes every file directly in `folder`; sub-folders and their content stay.
// A file that cannot be deleted is skipped and named in the result.
FolderResult deleteFilesIn(const QString& folder);

// Copies every file directly in `source` into `destination`, creating the
// destination with every missing level. A file already present in the
// destination is not overwritten. Every name of the source then is writable by
// its owner in the destination (also one that was already there). Throws
// std::runtime_error (Portuguese message) when the destination cannot be created.
FolderResult copyFiles(const QString& source, const QString& destination);

// A folder only its owner may enter (0700): created so, with every missing
// level above it (those with the default mode), or narrowed to it when it
// exists already. False when it cannot be created or narrowed.
bool createPrivateFolder(const QString& folder);

// Number of lines of a text file: 0 for an empty file, a last line without
// line end counts. Throws std::runtime_error when the file cannot be read.
std::int64_t countLines(const QString& file);

} // namespace sys
