#include "platform/system/OwnerOnly.h"

#include "platform/system/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace sys {

namespace {
namespace owner_only_impl {

// The regular files directly in `folder` keep only their owner's rights.
void narrowFilesIn(const QString& folder, QStringList& failed)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), st.st_mode & 07700) != 0)
            failed << QFile::decodeName(path);
    }
}

} // namespace owner_only_impl
} // namespace

QStringList startOwnerOnly(const QString& root)
{
    ::umask(077);
    QStringList failed;
    const QDir base(root);
    const QString temp = base.filePath(QStringLiteral("temp"));
    if (!createPrivateFolder(temp))
        failed << temp;
    for (const char* name : {"config", "dados"}) {
        const QString folder = base.filePath(QLatin1String(name));
        const QFileInfo info(folder);
        if (!info.isDir())
            continue;
        if (!createPrivateFolder(folder))
            failed << folder;
        owner_only_impl::narrowFilesIn(folder, failed);
    }
    return failed;
}

} // namespace sys
