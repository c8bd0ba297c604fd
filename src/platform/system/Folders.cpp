#include "platform/system/Folders.h"

#include "platform/system/InputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <memory>
#include <stdexcept>

namespace sys {

FolderResult deleteFilesIn(const QString& folder)
{
    FolderResult r;
    const QDir dir(folder);
    const auto files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : files) {
        if (QFile::remove(fi.absoluteFilePath()))
            ++r.done;
        else
            r.failed.append(fi.fileName());
    }
    return r;
}

bool createPrivateFolder(const QString& folder)
{
    constexpr QFileDevice::Permissions kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString path = QDir::cleanPath(folder);
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        // Never a moment with a wider mode: the last level is made with its own.
        if (!QDir().mkpath(parent) || (!QDir().mkdir(path, kOwnerOnly) && !QFileInfo(path).isDir()))
            return false;
    }
    return QFile::setPermissions(path, kOwnerOnly);
}

FolderResult copyFiles(const QString& source, const QString& destination)
{
    FolderResult r;
    QDir dest(destination);
    if (!dest.exists() && !QDir().mkpath(destination))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(destination).toStdString());
    const QDir src(source);
    const auto files = src.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : files) {
        const QString target = dest.filePath(fi.fileName());
        if (!QFileInfo::exists(target)) {
            if (QFile::copy(fi.absoluteFilePath(), target))
                ++r.done;
            else {
                r.failed.append(fi.fileName());
                continue;
            }
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
    return r;
}

std::int64_t countLines(const QString& file)
{
    // Counting keeps nothing of the file, so any size will do; but it must be an ordinary file,
    // opened once and never waited on.
    std::unique_ptr<QFile> aberto;
    try {
        aberto = InputFile(file, std::numeric_limits<qint64>::max()).release();
    } catch (const InputFileError& e) {
        throw std::runtime_error(e.message().toStdString());
    }
    QFile& f = *aberto;
    std::int64_t lines = 0;
    char last = '\n';
    char buf[65536];
    qint64 n;
    while ((n = f.read(buf, sizeof buf)) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            // CR LF, LF and a lone CR each end a line.
            if (buf[i] == '\n') {
                if (last != '\r')
                    ++lines;
            } else if (buf[i] == '\r') {
                ++lines;
            }
            last = buf[i];
        }
    }
    if (n < 0)
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(file, f.errorString()).toStdString());
    if (last != '\n' && last != '\r')
        ++lines;
    return lines;
}

} // namespace sys
