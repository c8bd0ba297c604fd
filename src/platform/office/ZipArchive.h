#pragma once
// A plain zip archive of files on disk, each entry under the file's bare name (no folder
// part). The archive is written under a temporary name in the target's folder and renamed
// over the target only when complete: a failure leaves no archive and an earlier archive of
// that name as it was.
//
//   office::writeZipArchive(pasta + "/123201603PAAAAIP.zip", {pasta + "/PE201603.SIP"});

#include "platform/office/ZipPackage.h"

#include <QString>
#include <QStringList>

namespace office {

// Throws PackageError with the operator's message when a file cannot be read, two files
// share a name, or the archive cannot be written or put in place.
void writeZipArchive(const QString& archivePath, const QStringList& files);

} // namespace office
