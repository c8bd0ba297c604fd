#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtDebug>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QByteArray randomSuffix()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(6, 'x');
    for (char& c : s)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return s;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// ".<name>." followed by six letters or digits (a temporary), or by "anterior." and six (a kept
// previous copy): the names this program's writers give what they put beside a target.
bool isLeftoverName(const QString& entry, const QString& prefix)
{
    static const QRegularExpression kRest(QStringLiteral("^(anterior\\.)?[A-Za-z0-9]{6}$"));
    return entry.startsWith(prefix) && kRest.match(QStringView(entry).mid(prefix.size())).hasMatch();
}

QMutex& handlerMutex()
{
    static QMutex m;
    return m;
}

NoticeHandler& handlerSlot()
{
    static NoticeHandler h;
    return h;
}

} // namespace private_file_impl
} // namespace

using namespace private_file_impl;

// ------------------------------------------------------------------ PrivateSaveFile

PrivateSaveFile::PrivateSaveFile(const QString& target) : m_target(target) {}

PrivateSaveFile::~PrivateSaveFile()
{
    // Removed while still locked: no other writer's sweep ever meets it half gone.
    if (!m_committed && !m_temp.isEmpty() && isOpen())
        ::unlink(QFile::encodeName(m_temp).constData());
    if (isOpen())
        QFile::close();
}

bool PrivateSaveFile::open(OpenMode mode)
{
    m_error.clear();
    if (isOpen() || !(mode & QIODevice::WriteOnly)) {
        m_error = QStringLiteral("modo de abertura inválido");
        return false;
    }
    const QFileInfo info(m_target);
    if (m_target.isEmpty() || info.isDir()) {
        m_error = m_target.isEmpty() ? QStringLiteral("nome de arquivo vazio") : QStringLiteral("é uma pasta");
        return false;
    }
    m_cancelled = false;
    m_committed = false;
    removeLeftovers(m_target);

    const QByteArray prefix =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("."));
    int fd = -1;
    int err = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QByteArray name = prefix + randomSuffix();
        // The mode is the file's from its creation: no moment under the umask's.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        err = errno;
        if (fd >= 0) {
            m_temp = QFile::decodeName(name);
            ::flock(fd, LOCK_EX | LOCK_NB);   // fresh: nobody else can hold it
        } else if (err != EEXIST) {
            break;
        }
    }
    if (fd < 0 && m_directFallback && info.exists() && info.isWritable()) {
        fd = ::open(QFile::encodeName(info.absoluteFilePath()).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        err = errno;
        // Narrowed before it is emptied: none of the new bytes is ever readable by others.
        if (fd >= 0 && (::fchmod(fd, 0600) != 0 || ::ftruncate(fd, 0) != 0)) {
            err = errno;
            ::close(fd);
            fd = -1;
        }
        m_temp.clear();
    }
    if (fd < 0) {
        m_error = systemError(err);
        return false;
    }
    setFileName(m_temp.isEmpty() ? info.absoluteFilePath() : m_temp);
    if (!QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (!m_temp.isEmpty())
            ::unlink(QFile::encodeName(m_temp).constData());
        ::close(fd);
        m_temp.clear();
        return false;
    }
    return true;
}

bool PrivateSaveFile::commit()
{
    if (!isOpen()) {
        m_error = QStringLiteral("o arquivo não está aberto");
        return false;
    }
    const QByteArray temp = QFile::encodeName(m_temp);
    auto fail = [&](const QString& why) {
        m_error = why;
        if (!m_temp.isEmpty())
            ::unlink(temp.constData());
        QFile::close();
        return false;
    };
    if (m_cancelled)
        return fail(QStringLiteral("gravação cancelada"));
    if (error() != QFileDevice::NoError)
        return fail(QFile::errorString());
    if (!flush() || !syncDescriptor(handle()))
        return fail(QFile::errorString().isEmpty() ? systemError(errno) : QFile::errorString());
    if (m_temp.isEmpty()) {
        m_committed = true;
        QFile::close();
        return true;
    }
    if (::rename(temp.constData(), QFile::encodeName(QFileInfo(m_target).absoluteFilePath()).constData()) != 0)
        return fail(systemError(errno));
    m_committed = true;
    QFile::close();
    // Every byte is on the disk already; a folder that cannot be synced (a network share) leaves
    // the file in place all the same.
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void PrivateSaveFile::cancelWriting()
{
    m_cancelled = true;
}

QString PrivateSaveFile::errorString() const
{
    return m_error.isEmpty() ? QFile::errorString() : m_error;
}

// ------------------------------------------------------------------ leftovers

QString temporaryTemplate(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

QString leftoversNotice(const QString& target, int count)
{
    const QFileInfo info(target);
    const QString quantos = count == 1 ? QStringLiteral("Removido 1 arquivo temporário")
                                       : QStringLiteral("Removidos %1 arquivos temporários").arg(count);
    return quantos
        + QStringLiteral(" que uma gravação interrompida de \"%1\" deixou na pasta %2.")
              .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

NoticeHandler setLeftoversNoticeHandler(NoticeHandler handler)
{
    QMutexLocker lock(&handlerMutex());
    NoticeHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

QStringList removeLeftovers(const QString& target)
{
    QStringList removed;
    const QFileInfo info(target);
    if (info.fileName().isEmpty())
        return removed;
    const QString prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
    const QDir folder(info.absolutePath());
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const uid_t me = ::geteuid();
    for (const QString& entry : entries) {
        if (!isLeftoverName(entry, prefix))
            continue;
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(entry));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        // Only the user's own ordinary file that no live writer holds; and still the same file
        // under that name when it goes.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == me
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0
            && named.st_dev == held.st_dev && named.st_ino == held.st_ino && ::unlink(path.constData()) == 0)
            removed << entry;
        ::close(fd);
    }
    if (!removed.isEmpty()) {
        const QString text = leftoversNotice(info.absoluteFilePath(), int(removed.size()));
        NoticeHandler handler;
        {
            QMutexLocker lock(&handlerMutex());
            handler = handlerSlot();
        }
        if (handler)
            handler(text);
        else
            qWarning().noquote() << text;
    }
    return removed;
}

// ------------------------------------------------------------------ WriteHold

WriteHold::WriteHold(int fd)
{
    if (fd < 0)
        return;
    m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        release();
}

WriteHold::WriteHold(const QString& path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        release();
}

WriteHold::~WriteHold()
{
    release();
}

WriteHold::WriteHold(WriteHold&& o) noexcept : m_fd(o.m_fd)
{
    o.m_fd = -1;
}

WriteHold& WriteHold::operator=(WriteHold&& o) noexcept
{
    if (this != &o) {
        release();
        m_fd = o.m_fd;
        o.m_fd = -1;
    }
    return *this;
}

void WriteHold::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// ------------------------------------------------------------------ modes and syncing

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
