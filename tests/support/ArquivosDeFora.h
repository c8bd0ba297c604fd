#pragma once
// Files from outside as an attacker or a mistaken operator hands them over: a file of any size
// that costs no disk (holes), a FIFO, and a way to call a reader on a FIFO that fails, rather
// than hangs, when the reader waits on it.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// A file of `bytes` bytes, all zeros, held as a hole: any size is cheap.
inline bool criarEsparso(const QString& caminho, qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, bytes) == 0;
    ::close(fd);
    return ok;
}

inline bool criarFifo(const QString& caminho)
{
    return ::mkfifo(QFile::encodeName(caminho).constData(), 0600) == 0;
}

// Calls `ler` (which reads the FIFO `fifo`) and says whether it returned by itself within five
// seconds. A reader that waits on the FIFO (in its open, with no writer, or in a read) is let go
// by a writer that opens and closes it, so the test goes on and fails instead of hanging.
template <class Ler>
bool semBloquear(const QString& fifo, Ler&& ler)
{
    std::mutex m;
    std::condition_variable cv;
    bool pronto = false;
    bool bloqueou = false;
    std::thread vigia([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return pronto; }))
            return;
        bloqueou = true;
        while (!pronto) {
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return pronto; });
        }
    });
    try {
        ler();
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(m);
            pronto = true;
        }
        cv.notify_all();
        vigia.join();
        throw;
    }
    {
        std::lock_guard<std::mutex> lock(m);
        pronto = true;
    }
    cv.notify_all();
    vigia.join();
    return !bloqueou;
}

// The most resident memory the process has held so far, in bytes.
inline qint64 picoDeMemoria()
{
    struct rusage uso{};
    ::getrusage(RUSAGE_SELF, &uso);
    return qint64(uso.ru_maxrss) * 1024;
}

} // namespace testsupport
