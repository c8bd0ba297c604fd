#pragma once
// Starting other programs and ending other copies of this program.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace sys {

// Starts a program without waiting for it; returns false when it could not be
// started (missing file, no permission).
bool startDetached(const QString& program, const QStringList& arguments = {},
                   const QString& workingFolder = {});

struct ProcessInfo
{
    std::int64_t pid = 0;
    QString executable;   // full path of the running file; " (deleted)" removed
    unsigned int uid = kNoUser;   // the user the process runs as (owner of its /proc folder)

    static constexpr unsigned int kNoUser = ~0u;
};

// The processes of the system as /proc (or a folder laid out like it) shows
// them; processes whose executable cannot be read (other users') are left out.
std::vector<ProcessInfo> listProcesses(const QString& procRoot = QStringLiteral("/proc"));

// The processes that a request to end `executable` may end: those whose file
// matches it (by full path when it holds a folder, else by file name; case is
// ignored), that run this program's own file `ownExecutable` and that belong
// to the user `ownUid`. The process `ownPid` is never chosen. A program never
// ends anything but its own user's other copies of itself, whatever name it
// is given.
std::vector<std::int64_t> processesToEnd(const QString& executable,
                                         const std::vector<ProcessInfo>& processes,
                                         const QString& ownExecutable, std::int64_t ownPid,
                                         unsigned int ownUid);

// This program's own file, as the kernel sees it.
QString ownExecutable();
// The user this process runs as.
unsigned int ownUserId();

// Ends the same user's other running copies of this program that match
// `executable` (see processesToEnd) with SIGTERM; true when at least one was ended.
// `procRoot` and `sendSignal` exist for tests.
bool terminateProcesses(const QString& executable,
                        const QString& procRoot = QStringLiteral("/proc"),
                        const std::function<bool(std::int64_t pid)>& sendSignal = {});

} // namespace sys
