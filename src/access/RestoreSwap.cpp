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
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The folder part of a path as it is written, made absolute but not cleaned:
// "<folder>/lnk/../x" keeps its "lnk/..", which only the resolution may undo
// (a textual cleaning would drop it and never see where "lnk" leads).
QString writtenFolder(const QString& path)
{
    const QString absolute = QDir::isRelativePath(path) ? QDir::currentPath() + u'/' + path : path;
    const qsizetype slash = absolute.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// The name after the folder part, as written.
QString writtenName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The real path of a folder: every component resolved by the system, so that
// no link, "." or ".." is left anywhere in it. Empty when it cannot be
// resolved (`why` then says why).
QString realFolder(const QString& folder, QString* why = nullptr)
{
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(folder).constData(), resolved) == nullptr) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return QFile::decodeName(resolved);
}

// The real folder of the local main database `databaseFile`: both sides of
// every comparison are resolved, so that an installation kept under a linked
// folder still finds its own files, while a path that reaches the folder only
// textually ("<folder>/lnk/..") is judged by where the link leads.
QString databaseFolder(const QString& databaseFile, QString* why = nullptr)
{
    return realFolder(writtenFolder(databaseFile), why);
}

// Why an entry of the journal beside the main database `databaseFile`, whose
// folder's real path is `folder`, is no swap a restore of ours writes; empty
// when it is one, `resolved` then holding its names in the real folder (no
// link anywhere in them).
QString foreignEntry(const SwapEntry& e, const QString& databaseFile, const QString& folder, SwapEntry& resolved)
{
    const QString shown = QFileInfo(databaseFile).absolutePath();
    for (const QString& path : {e.live, e.staged, e.kept})
        if (realFolder(writtenFolder(path)) != folder)
            return QStringLiteral("%1 fica fora da pasta %2 do banco de dados").arg(path, shown);
    if (!isConnectionDatabase(writtenName(e.live), databaseFile))
        return QStringLiteral("%1 não é um banco de dados desta conexão").arg(e.live);
    if (e.staged != e.live + kStagedSuffix)
        return QStringLiteral("%1 não é o nome restaurado de %2").arg(e.staged, e.live);
    if (e.kept != e.live + kKeptSuffix)
        return QStringLiteral("%1 não é o nome anterior de %2").arg(e.kept, e.live);
    const QString live = folder + u'/' + writtenName(e.live);
    resolved = {live, live + kStagedSuffix, live + kKeptSuffix};
    for (const QString& path : {resolved.live, resolved.staged, resolved.kept}) {
        const QString why = unsafeFile(path);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

const QString kStop = QStringLiteral("Uma restauração de backup foi interrompida e não pôde ser concluída (%1). "
                                     "Os arquivos foram mantidos como estão; procure o suporte.");

// The journal's entries, in the folder's real path, when it may be followed;
// `stop` holds the message otherwise.
std::optional<std::vector<SwapEntry>> checkedJournal(const QString& databaseFile, QString& stop)
{
    const QString journal = RestoreSwap::journalFor(databaseFile);
    auto refuse = [&](const QString& why) {
        stop = kStop.arg(QStringLiteral("o diário %1 não foi seguido: %2").arg(journal, why));
        return std::nullopt;
    };
    QString why;
    const QString folder = databaseFolder(databaseFile, &why);
    if (folder.isEmpty())
        return refuse(QStringLiteral("a pasta %1 não pôde ser examinada: %2")
                          .arg(QFileInfo(databaseFile).absolutePath(), why));
    const auto entries = readJournal(journal, why);
    if (!entries)
        return refuse(why);
    std::vector<SwapEntry> resolved(entries->size());
    for (std::size_t i = 0; i < entries->size(); ++i) {
        why = foreignEntry((*entries)[i], databaseFile, folder, resolved[i]);
        if (!why.isEmpty())
            return refuse(why);
    }
    return resolved;
}

// A name a journal or the folder holds exists, link or not.
bool present(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Where the previous database of each entry is while the swap is not
// finished: its kept name once the swap moved it there, its own name while its
// restored file still waits beside it; an entry already swapped whose kept
// file went has none left.
QStringList previousDatabases(const std::vector<SwapEntry>& entries)
{
    QStringList where;
    for (const SwapEntry& e : entries) {
        if (present(e.kept))
            where << e.kept;
        else if (present(e.staged) && present(e.live))
            where << e.live;
    }
    return where;
}

// The stop message of a journal followed but not finished: the reason, and
// where the previous databases are kept.
QString unfinished(const QString& why, const std::vector<SwapEntry>& entries)
{
    const QStringList where = previousDatabases(entries);
    if (where.isEmpty())
        return kStop.arg(why);
    return QStringLiteral("Uma restauração de backup foi interrompida e não pôde ser concluída (%1). "
                          "Os arquivos foram mantidos como estão; %2 %3; procure o suporte.")
        .arg(why,
             where.size() == 1 ? QStringLiteral("o banco de dados anterior está em")
                               : QStringLiteral("os bancos de dados anteriores estão em"),
             where.join(QStringLiteral(", ")));
}

// An ordinary file of the program's user named `name` in the open folder
// `dir`, removed without following any link; the reason it stays otherwise
// (empty when it is absent or was removed).
QString removeLeftover(int dir, const QString& shown, const QString& name, QStringList& removed)
{
    const QByteArray n = QFile::encodeName(name);
    struct stat st{};
    if (::fstatat(dir, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("é um link");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("não é um arquivo comum");
    if (st.st_nlink != 1)
        return QStringLiteral("tem outros nomes (links)");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("pertence a outro usuário");
    if (::unlinkat(dir, n.constData(), 0) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    removed << shown;
    return {};
}

// The folder `path` opened for work relative to it; -1 when it cannot be.
int openFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace restore_swap_impl

using namespace restore_swap_impl;

QString RestoreSwap::journalFor(const QString& databaseFile)
{
    const QString folder = databaseFolder(databaseFile);
    if (folder.isEmpty())
        return QFileInfo(databaseFile).absoluteDir().filePath(kRestoreJournalName);
    return folder + u'/' + kRestoreJournalName;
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
        const QString text = QStringLiteral("Não foi possível substituir o arquivo do banco de dados %1.").arg(failure);
        if (back) {
            QFile::remove(journal);
            return text;
        }
        // The journal stays for the next start; support finds the previous files meanwhile.
        const QStringList where = previousDatabases(entries);
        return where.isEmpty() ? text
                               : text + QStringLiteral(" O banco de dados anterior está em %1.")
                                            .arg(where.join(QStringLiteral(", ")));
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
            return unfinished(QStringLiteral("%1 não existe").arg(e.live), *entries);
    for (const SwapEntry& e : *entries) {
        if (!exists(e.staged))
            continue;   // done before the interruption
        if (exists(e.live)) {
            QFile::remove(e.kept);
            if (!renameFile(e.live, e.kept))
                return unfinished(e.live, *entries);
        }
        if (!renameFile(e.staged, e.live))
            return unfinished(e.live, *entries);
    }
    QFile::remove(journal);
    for (const SwapEntry& e : *entries)
        QFile::remove(e.kept);
    return std::nullopt;
}

RestoreSwap::Leftovers RestoreSwap::clearLeftovers(const QString& databaseFile, const QString& workFolder,
                                                   const QStringList& backupNames)
{
    Leftovers result;
    if (present(journalFor(databaseFile)))
        return result;   // the journal's files are the swap's, finished by finishPending
    auto sweep = [&](int dir, const QString& shownFolder, const QStringList& names) {
        for (const QString& name : names) {
            const QString shown = shownFolder + name;
            const QString why = removeLeftover(dir, shown, name, result.removed);
            if (!why.isEmpty())
                result.kept << QStringLiteral("%1 (%2)").arg(shown, why);
        }
    };

    // Beside the databases: only what a restore of this connection writes,
    // never any other "*.restaurando" or "*.anterior".
    const QString folder = databaseFolder(databaseFile);
    if (!folder.isEmpty()) {
        auto leftoverName = [&](const QString& name) {
            for (const QString& suffix : {kStagedSuffix, kKeptSuffix})
                if (name.endsWith(suffix) && isConnectionDatabase(name.chopped(suffix.size()), databaseFile))
                    return true;
            return false;
        };
        QStringList names;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (leftoverName(name))
                names << name;
        if (!names.isEmpty()) {   // nothing to clear: no lock taken, no file made
            const Lock lock(databaseFile);
            if (lock.held()) {   // else a restore of another process is at work here
                const int dir = openFolder(folder);
                if (dir >= 0) {
                    sweep(dir, folder + u'/', names);
                    ::close(dir);
                } else {
                    const QString why = QString::fromLocal8Bit(std::strerror(errno));
                    for (const QString& name : names)
                        result.kept << QStringLiteral("%1 (a pasta não pôde ser aberta: %2)").arg(folder + u'/' + name, why);
                }
            }
        }
    }

    // The pack's unpacked backups in the work folder, unless a backup or a
    // restore is at work there.
    if (!workFolder.isEmpty() && !backupNames.isEmpty()) {
        const QString shownFolder = workFolder.endsWith(u'/') ? workFolder : workFolder + u'/';
        QStringList names;
        for (const QString& name : backupNames)
            if (present(shownFolder + name))
                names << name;
        if (!names.isEmpty()) {
            const WorkFolderLock lock(workFolder);
            if (lock.held())
                sweep(lock.folder(), shownFolder, names);
            else if (!lock.busy())
                for (const QString& name : names)
                    result.kept << QStringLiteral("%1 (a pasta não pôde ser aberta: %2)")
                                       .arg(shownFolder + name, QString::fromLocal8Bit(std::strerror(lock.error())));
        }
    }
    return result;
}

RestoreSwap::Lock::Lock(const QString& databaseFile)
{
    const QString folder = databaseFolder(databaseFile);
    const QByteArray path = QFile::encodeName(
        (folder.isEmpty() ? QFileInfo(databaseFile).absolutePath() : folder) + u'/' + kRestoreLockName);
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

WorkFolderLock::WorkFolderLock(const QString& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

WorkFolderLock::WorkFolderLock(WorkFolderLock&& other) noexcept : m_fd(other.m_fd), m_error(other.m_error)
{
    other.m_fd = -1;
}

WorkFolderLock& WorkFolderLock::operator=(WorkFolderLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

WorkFolderLock::~WorkFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);   // closing drops the lock
}

} // namespace acesso
