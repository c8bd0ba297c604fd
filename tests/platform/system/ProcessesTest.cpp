/*
 * Checks how running copies of a program are chosen and ended, and how a program is started on its
 * own. The choice is first tested on a hand-made process list, then through a fake process folder
 * whose signals go to a recording callback, and last against a real child process. Throughout, a
 * process qualifies only if it runs the very file the caller runs.
 */
#include "platform/system/Processes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A folder laid out like /proc: <pid>/exe links to the running file.
void addProcess(const QTemporaryDir& proc, std::int64_t pid, const QString& exe)
{
    const QString dir = proc.filePath(QString::number(pid));
    // A failed assertion returns from this helper only; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::link(exe, dir + "/exe"));
}

} // namespace

TEST(Processes, OnlyTheSameUsersOtherCopiesOfTheProgramItselfAreChosen)
{
    const QString own = "/opt/zz/bin/zevorozoze";
    const unsigned me = 1000;
    const std::vector<sys::ProcessInfo> procs = {
        {100, own, me},                            // ourselves
        {101, own, me},                            // another copy
        {102, "/opt/other/bin/zevorozoze", me},    // same name, another installation's file
        {103, "/usr/bin/sleep", me},
        {104, "/opt/zz/bin/ZEVOROZOZE", me},       // other file differing only by case
        {105, own, me},
        {106, own, 1001},                          // another user's copy of the same file
        {107, own, 0},                             // the administrator's copy
        {108, own},                                // owner unknown
    };
    using V = std::vector<std::int64_t>;
    // Only 101 and 105 match in file and owner without being the caller, pid 100.
    EXPECT_EQ(sys::processesToEnd("zevorozoze", procs, own, 100, me), V({101, 105}));
    // The requested name is compared without regard to case, yet the path of 104 is not.
    EXPECT_EQ(sys::processesToEnd("ZevOrozoze", procs, own, 100, me), V({101, 105}));
    EXPECT_EQ(sys::processesToEnd(own, procs, own, 100, me), V({101, 105}));
    EXPECT_EQ(sys::processesToEnd(own, procs, own, 100, 1001), V({106}));
    // An unknown caller matches nobody, not even 108, whose owner is unknown too.
    EXPECT_EQ(sys::processesToEnd(own, procs, own, 100, sys::ProcessInfo::kNoUser), V());
    EXPECT_EQ(sys::processesToEnd("/opt/other/bin/zevorozoze", procs, own, 100, me), V());
    EXPECT_EQ(sys::processesToEnd("sleep", procs, own, 100, me), V());
    EXPECT_EQ(sys::processesToEnd("/usr/bin/sleep", procs, own, 100, me), V());
    // An empty request or an unknown own path must choose nothing rather than everything.
    EXPECT_EQ(sys::processesToEnd("", procs, own, 100, me), V());
    EXPECT_EQ(sys::processesToEnd("zevorozoze", procs, "", 100, me), V());
}

TEST(Processes, FakeProcFolderIsReadAndNothingForeignIsSignalled)
{
    QTemporaryDir proc;
    const QString own = sys::ownExecutable();
    ASSERT_FALSE(own.isEmpty());
    addProcess(proc, ::getpid(), own);
    addProcess(proc, 4242, own);
    addProcess(proc, 4243, "/usr/bin/sleep");
    // Neither a name that is no number nor a pid without its link is listed, which leaves three
    // entries.
    ASSERT_TRUE(QDir().mkpath(proc.filePath("self")));
    ASSERT_TRUE(QDir().mkpath(proc.filePath("4244")));   // no exe link: another user's process

    const auto list = sys::listProcesses(proc.path());
    EXPECT_EQ(list.size(), 3u);
    for (const sys::ProcessInfo& p : list)
        EXPECT_EQ(p.uid, sys::ownUserId()) << p.pid;   // the folders are ours

    std::vector<std::int64_t> signalled;
    // Takes the place of the real signal and reports success, so no process 4242 is touched.
    const auto record = [&](std::int64_t pid) {
        signalled.push_back(pid);
        return true;
    };
    const QString ownName = QFileInfo(own).fileName();
    EXPECT_TRUE(sys::terminateProcesses(ownName, proc.path(), record));
    EXPECT_EQ(signalled, std::vector<std::int64_t>({4242}));

    signalled.clear();
    EXPECT_FALSE(sys::terminateProcesses("sleep", proc.path(), record));
    EXPECT_TRUE(signalled.empty());
}

TEST(Processes, ARealChildOfAnotherProgramIsNotEnded)
{
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    EXPECT_FALSE(sys::terminateProcesses("sleep"));
    EXPECT_FALSE(sys::terminateProcesses("/usr/bin/sleep"));
    // Gives a signal sent by mistake 200 ms to take effect before the state is read.
    EXPECT_FALSE(child.waitForFinished(200));
    EXPECT_EQ(child.state(), QProcess::Running);
    child.kill();
    child.waitForFinished();
}

TEST(Processes, StartDetachedReportsAMissingProgram)
{
    EXPECT_FALSE(sys::startDetached("/nao/existe/programa"));
    EXPECT_FALSE(sys::startDetached(""));
    // Only the start counts here, not how long the program runs.
    EXPECT_TRUE(sys::startDetached("true"));
}
