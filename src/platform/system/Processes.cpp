#include "platform/system/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace sys {

namespace {
namespace processes_impl {

const QString kDeleted = QStringLiteral(" (deleted)");

QString cleanExe(QString target)
{
    // A file replaced while running (an update) still belongs to its copy.
    if (target.endsWith(kDeleted))
        target.chop(kDeleted.size());
    return target;
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

bool matches(const QString& wanted, bool byPath, const QString& exe)
{
    if (byPath)
        return samePath(wanted, exe);
    return QFileInfo(exe).fileName().compare(wanted, Qt::CaseInsensitive) == 0;
}

} // namespace processes_impl
} // namespace

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}

std::vector<ProcessInfo> listProcesses(const QString& procRoot)
{
    std::vector<ProcessInfo> out;
    const QDir dir(procRoot);
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString target = QFile::symLinkTarget(dir.filePath(name + QStringLiteral("/exe")));
        if (target.isEmpty())
            continue;
        const QFileInfo folder(dir.filePath(name));
        out.push_back({pid, processes_impl::cleanExe(target), folder.ownerId()});
    }
    return out;
}

std::vector<std::int64_t> processesToEnd(const QString& executable,
                                         const std::vector<ProcessInfo>& processes,
                                         const QString& ownExecutable, std::int64_t ownPid,
                                         unsigned int ownUid)
{
    std::vector<std::int64_t> out;
    const QString wanted = executable.trimmed();
    if (wanted.isEmpty() || ownExecutable.isEmpty())
        return out;
    const bool byPath = QFileInfo(wanted).fileName() != wanted;
    const QString own = processes_impl::cleanExe(ownExecutable);
    for (const ProcessInfo& p : processes) {
        if (p.pid == ownPid || p.pid <= 0)
            continue;
        // Another user's copy is that user's business, never ours.
        if (p.uid != ownUid || ownUid == ProcessInfo::kNoUser)
            continue;
        if (!processes_impl::matches(wanted, byPath, p.executable))
            continue;
        // Only copies of this very program: the same file, compared exactly.
        if (QDir::cleanPath(p.executable) != QDir::cleanPath(own))
            continue;
        out.push_back(p.pid);
    }
    return out;
}

QString ownExecutable()
{
    return processes_impl::cleanExe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
}

unsigned int ownUserId()
{
    return static_cast<unsigned int>(::geteuid());
}

bool terminateProcesses(const QString& executable, const QString& procRoot,
                        const std::function<bool(std::int64_t)>& sendSignal)
{
    const auto targets = processesToEnd(executable, listProcesses(procRoot), ownExecutable(),
                                        static_cast<std::int64_t>(::getpid()), ownUserId());
    bool ended = false;
    for (std::int64_t pid : targets) {
        const bool ok = sendSignal ? sendSignal(pid) : ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
        ended = ended || ok;
    }
    return ended;
}

} // namespace sys
