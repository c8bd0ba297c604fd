/*
 * Builds the archive in a temporary file named after the target's path, using ZipWriter, and
 * renames it over the target. Up to the rename, an exception leaves the temporary file to
 * QTemporaryFile's destructor.
 */
#include "platform/office/ZipArchive.h"

#include "platform/system/PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cstdio>

namespace office {

void writeZipArchive(const QString& archivePath, const QStringList& files)
{
    const QFileInfo alvo(archivePath);
    sys::removeLeftovers(alvo.absoluteFilePath());
    QTemporaryFile temp(sys::temporaryTemplate(alvo.absoluteFilePath()));
    if (!temp.open())
        throw PackageError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(archivePath));
    const sys::WriteHold hold(temp.handle());
    // Closing keeps the file on disk, and ZipWriter then reopens it by name.
    temp.close();
    {
        ZipWriter zip(temp.fileName());
        QSet<QString> nomes;
        for (const QString& f : files) {
            const QFileInfo fi(f);
            if (!fi.isFile() || !fi.isReadable())
                throw PackageError(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(f));
            // Entries lose their folder, so a/x.txt and b/x.txt would both become x.txt; the
            // second is refused.
            if (nomes.contains(fi.fileName()))
                throw PackageError(QStringLiteral("O arquivo \"%1\" foi incluído duas vezes.").arg(fi.fileName()));
            nomes.insert(fi.fileName());
            zip.addFile(fi.fileName(), fi.absoluteFilePath());
        }
        // Must come before the rename: the entries are written here, and a ZipWriter destroyed
        // without close() discards them.
        zip.close();
    }
    // The archive holds the export's files: its owner's alone, and on the disk before it takes its name.
    if (!sys::makePrivate(temp.fileName()) || !sys::syncToDisk(temp.fileName())
        || std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(alvo.absoluteFilePath()).constData())
               != 0)
        throw PackageError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(archivePath));
    sys::syncFolder(alvo.absolutePath());
    // The rename has already taken the temporary name away, so nothing is left to remove.
    temp.setAutoRemove(false);
}

} // namespace office
