#include "platform/system/PrivateFile.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {
namespace private_file_impl {

bool syncDescriptor(int fd)
{
    int rc = 0;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = syncDescriptor(fd);
    ::close(fd);
    return ok;
}

} // namespace private_file_impl
} // namespace

bool makePrivate(QFileDevice& file)
{
    return file.setPermissions(kPrivateFile);
}

bool makePrivate(const QString& path)
{
    return QFile::setPermissions(path, kPrivateFile);
}

bool openPrivate(QFile& file, QIODevice::OpenMode mode)
{
    // Created with the mode itself (no moment under the umask's), and narrowed when it existed.
    return file.open(mode, kPrivateFile) && file.setPermissions(kPrivateFile);
}

bool syncToDisk(QFileDevice& file)
{
    return file.flush() && file.handle() >= 0 && private_file_impl::syncDescriptor(file.handle());
}

bool syncToDisk(const QString& path)
{
    return private_file_impl::syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& folder)
{
    return private_file_impl::syncPath(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace sys
