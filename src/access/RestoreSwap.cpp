#include "access/RestoreSwap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/system/PrivateFile.h"
#include <QStringList>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace acesso {

namespace restore_swap_impl {

const QString kHeader = QStringLiteral("# restauracao em andamento: atual|restaurado|anterior");

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// rename(2) directly: atomic on one file system, and it never copies.
bool renameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

std::optional<std::vector<SwapEntry>> readJournal(const QString& journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<SwapEntry> entries;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
            return std::nullopt;
        entries.push_back({parts[0], parts[1], parts[2]});
    }
    return entries;
}

} // namespace restore_swap_impl

using namespace restore_swap_impl;

QString RestoreSwap::journalFor(const QString& databaseFile)
{
    return QFileInfo(databaseFile).absoluteDir().filePath(kRestoreJournalName);
}

std::optional<QString> RestoreSwap::run(const QString& journal, const std::vector<SwapEntry>& entries,
                                        const std::function<void(int)>& beforeRename)
{
    {
        QString text = kHeader + u'\n';
        for (const SwapEntry& e : entries)
            text += e.live + u'|' + e.staged + u'|' + e.kept + u'\n';
        const QByteArray bytes = text.toUtf8();
        sys::PrivateSaveFile f(journal);   // written whole and synced before any rename
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            return QStringLiteral("Não foi possível gravar o diário da restauração %1: %2").arg(journal, f.errorString());
    }
    int step = 0;
    std::size_t done = 0;
    QString failure;
    for (const SwapEntry& e : entries) {
        QFile::remove(e.kept);
        if (beforeRename)
            beforeRename(step);
        ++step;
        if (exists(e.live) && !renameFile(e.live, e.kept)) {
            failure = e.live;
            break;
        }
        if (beforeRename)
            beforeRename(step);
        ++step;
        if (!renameFile(e.staged, e.live)) {
            renameFile(e.kept, e.live);
            failure = e.live;
            break;
        }
        ++done;
    }
    if (!failure.isEmpty()) {
        // Back as it was: the restored files return beside the live ones.
        bool back = true;
        for (std::size_t i = 0; i < done; ++i) {
            const SwapEntry& e = entries[i];
            back = renameFile(e.live, e.staged) && renameFile(e.kept, e.live) && back;
        }
        if (back)
            QFile::remove(journal);
        return QStringLiteral("Não foi possível substituir o arquivo do banco de dados %1.").arg(failure);
    }
    if (beforeRename)
        beforeRename(step);
    QFile::remove(journal);
    for (const SwapEntry& e : entries)
        QFile::remove(e.kept);
    return std::nullopt;
}

std::optional<QString> RestoreSwap::finishPending(const QString& journal)
{
    if (!exists(journal))
        return std::nullopt;
    const auto entries = readJournal(journal);
    const QString stop = QStringLiteral("Uma restauração de backup foi interrompida e não pôde ser concluída (%1). "
                                        "Os arquivos foram mantidos como estão; procure o suporte.");
    if (!entries)
        return stop.arg(QStringLiteral("diário ilegível: %1").arg(journal));
    // Every entry must be in a state the swap can reach; otherwise nothing is touched.
    for (const SwapEntry& e : *entries)
        if (!exists(e.staged) && !exists(e.live))
            return stop.arg(QStringLiteral("%1 não existe").arg(e.live));
    for (const SwapEntry& e : *entries) {
        if (!exists(e.staged))
            continue;   // done before the interruption
        if (exists(e.live)) {
            QFile::remove(e.kept);
            if (!renameFile(e.live, e.kept))
                return stop.arg(e.live);
        }
        if (!renameFile(e.staged, e.live))
            return stop.arg(e.live);
    }
    QFile::remove(journal);
    for (const SwapEntry& e : *entries)
        QFile::remove(e.kept);
    return std::nullopt;
}

QStringList RestoreSwap::clearLeftovers(const QString& databaseFile)
{
    QStringList removed;
    const QDir folder = QFileInfo(databaseFile).absoluteDir();
    if (exists(journalFor(databaseFile)))
        return removed;   // the journal's files are the swap's, finished by finishPending
    const Lock lock(databaseFile);
    if (!lock.held())
        return removed;   // a restore of another process is at work here
    const QStringList staged =
        folder.entryList({QStringLiteral("*") + kStagedSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : staged)
        if (QFile::remove(folder.filePath(name)))
            removed << folder.filePath(name);
    return removed;
}

RestoreSwap::Lock::Lock(const QString& databaseFile)
{
    const QByteArray path =
        QFile::encodeName(QFileInfo(databaseFile).absoluteDir().filePath(kRestoreLockName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

RestoreSwap::Lock::Lock(Lock&& other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

RestoreSwap::Lock::~Lock()
{
    if (m_fd >= 0)
        ::close(m_fd);   // closing drops the lock
}

} // namespace acesso
