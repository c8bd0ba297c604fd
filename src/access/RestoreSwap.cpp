#include "access/RestoreSwap.h"

#include "access/ConnectionList.h"
#include "access/Login.h"
#include "platform/system/InputFile.h"
#include "platform/system/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A journal holds a header and one line per database (three at most): far
// less than this; anything larger is no journal of ours.
constexpr qint64 kMaxJournalBytes = 64 * 1024;

std::optional<std::vector<SwapEntry>> parseJournal(const QByteArray& bytes)
{
    std::vector<SwapEntry> entries;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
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

// Why `path` (a name a journal gives, or the journal itself) is not a file a
// restore of ours may have left: empty when it is absent, or an ordinary file
// of the program's user with no other name. Never follows a link.
QString unsafeFile(const QString& path, struct stat* seen = nullptr)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return QStringLiteral("%1 não pôde ser examinado: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (seen)
        *seen = st;
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 é um link").arg(path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 não é um arquivo comum").arg(path);
    if (st.st_nlink != 1)
        return QStringLiteral("%1 tem outros nomes (links)").arg(path);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 pertence a outro usuário").arg(path);
    return {};
}

// The journal beside `databaseFile`, read only when it is itself a file a
// restore of ours wrote; the reason otherwise.
std::optional<std::vector<SwapEntry>> readJournal(const QString& journal, QString& why)
{
    struct stat st{};
    why = unsafeFile(journal, &st);
    if (!why.isEmpty())
        return std::nullopt;
    try {
        sys::InputFile f(journal, kMaxJournalBytes);
        // The file opened is the one examined, not another put under its name meanwhile.
        struct stat opened{};
        if (::fstat(f.file().handle(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            why = QStringLiteral("%1 mudou enquanto era lido").arg(journal);
            return std::nullopt;
        }
        const auto entries = parseJournal(f.readAll());
        if (!entries)
            why = QStringLiteral("diário ilegível: %1").arg(journal);
        return entries;
    } catch (const sys::InputFileError& e) {
        why = e.message();
        return std::nullopt;
    }
}

// Whether `name` is the file name of a database of the connection whose main
// database is `databaseFile`: the main one, its audit database (in either
// capitals, as the program has written it) or the SIM history database.
bool isConnectionDatabase(const QString& name, const QString& databaseFile)
{
    auto same = [&](const QString& other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
    return name == QFileInfo(databaseFile).fileName() || same(kAuditDatabaseName)
        || same(QFileInfo(ConnectionList::companionDatabase(databaseFile, kAuditDatabaseName)).fileName())
        || same(kSimDatabaseName);
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Why an entry of the journal beside the main database `databaseFile` is no
// swap a restore of ours writes; empty when it is one.
QString foreignEntry(const SwapEntry& e, const QString& databaseFile)
{
    const QFileInfo main(databaseFile);
    const QString folder = main.absolutePath();
    for (const QString& path : {e.live, e.staged, e.kept})
        if (!sameFolder(QFileInfo(path).absolutePath(), folder))
            return QStringLiteral("%1 fica fora da pasta %2 do banco de dados").arg(path, folder);
    if (!isConnectionDatabase(QFileInfo(e.live).fileName(), databaseFile))
        return QStringLiteral("%1 não é um banco de dados desta conexão").arg(e.live);
    if (e.staged != e.live + kStagedSuffix)
        return QStringLiteral("%1 não é o nome restaurado de %2").arg(e.staged, e.live);
    if (e.kept != e.live + kKeptSuffix)
        return QStringLiteral("%1 não é o nome anterior de %2").arg(e.kept, e.live);
    for (const QString& path : {e.live, e.staged, e.kept}) {
        const QString why = unsafeFile(path);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

const QString kStop = QStringLiteral("Uma restauração de backup foi interrompida e não pôde ser concluída (%1). "
                                     "Os arquivos foram mantidos como estão; procure o suporte.");

// The journal's entries when it may be followed; `stop` holds the message otherwise.
std::optional<std::vector<SwapEntry>> checkedJournal(const QString& databaseFile, QString& stop)
{
    const QString journal = RestoreSwap::journalFor(databaseFile);
    QString why;
    const auto entries = readJournal(journal, why);
    if (!entries) {
        stop = kStop.arg(QStringLiteral("o diário %1 não foi seguido: %2").arg(journal, why));
        return std::nullopt;
    }
    for (const SwapEntry& e : *entries) {
        why = foreignEntry(e, databaseFile);
        if (!why.isEmpty()) {
            stop = kStop.arg(QStringLiteral("o diário %1 não foi seguido: %2").arg(journal, why));
            return std::nullopt;
        }
    }
    return entries;
}

// A name a journal or the folder holds exists, link or not.
bool present(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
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

std::optional<QString> RestoreSwap::finishPending(const QString& databaseFile)
{
    const QString journal = journalFor(databaseFile);
    if (!present(journal))
        return std::nullopt;
    QString stop;
    const auto entries = checkedJournal(databaseFile, stop);
    if (!entries)
        return stop;
    // Every entry must be in a state the swap can reach; otherwise nothing is touched.
    for (const SwapEntry& e : *entries)
        if (!exists(e.staged) && !exists(e.live))
            return kStop.arg(QStringLiteral("%1 não existe").arg(e.live));
    for (const SwapEntry& e : *entries) {
        if (!exists(e.staged))
            continue;   // done before the interruption
        if (exists(e.live)) {
            QFile::remove(e.kept);
            if (!renameFile(e.live, e.kept))
                return kStop.arg(e.live);
        }
        if (!renameFile(e.staged, e.live))
            return kStop.arg(e.live);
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
    if (present(journalFor(databaseFile)))
        return removed;   // the journal's files are the swap's, finished by finishPending
    // Only what a restore of this connection writes: never any other "*.restaurando".
    auto restoredName = [&](const QString& name) {
        return name.endsWith(kStagedSuffix) && isConnectionDatabase(name.chopped(kStagedSuffix.size()), databaseFile);
    };
    QStringList staged;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (restoredName(name))
            staged << name;
    if (staged.isEmpty())
        return removed;   // nothing to clear: no lock taken, no file made
    const Lock lock(databaseFile);
    if (!lock.held())
        return removed;   // a restore of another process is at work here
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
