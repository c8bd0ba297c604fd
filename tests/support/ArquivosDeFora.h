#pragma once
// Files from outside as an attacker or a mistaken operator hands them over: a file of any size
// that costs no disk (holes), a FIFO, and a way to call a reader on a FIFO that fails, rather
// than hangs, when the reader waits on it.

#include <QFile>
#include <QString>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// A field of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 where there is none.
inline qint64 campoDeStatus(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(qsizetype(qstrlen(campo))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// How far the resident memory rose, at its highest, above where it stood before `fazer`: the
// kernel's high-water mark, reset first (memory the allocator kept from earlier work given back
// before, so reusing it counts too). Where the mark cannot be reset, the growth of the process's
// peak, which says less.
template <class Fazer>
qint64 crescimentoDoPico(Fazer&& fazer)
{
    ::malloc_trim(0);
    const qint64 antes = campoDeStatus("VmRSS:");
    const qint64 picoAntes = picoDeMemoria();
    QFile zerar(QStringLiteral("/proc/self/clear_refs"));
    const bool zerou = zerar.open(QIODevice::WriteOnly) && zerar.write("5") == 1;
    zerar.close();
    fazer();
    if (zerou)
        return std::max<qint64>(0, campoDeStatus("VmHWM:") - antes);
    return std::max<qint64>(0, picoDeMemoria() - picoAntes);
}

// Runs `ler` (which gives back a reader's message) in a child process whose writable memory may
// grow only `folga` bytes beyond what it holds at the fork, so that a reader needing more meets an
// allocation failure. What `ler` said, and whether the child ended by itself (no uncaught
// exception, no signal); "" and false when it did not.
struct FimNaMemoriaEstreita
{
    QString disse;
    bool terminou = false;
};

template <class Ler>
FimNaMemoriaEstreita emMemoriaEstreita(qint64 folga, Ler&& ler)
{
    int canal[2];
    if (::pipe(canal) != 0)
        return {};
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        ::malloc_trim(0);
        struct rlimit teto{};
        // The writable private memory, not the address space: the allocator's arenas reserve room
        // that counts in the address space already and is made writable only as it is used.
        teto.rlim_cur = teto.rlim_max = rlim_t(campoDeStatus("VmData:") + folga);
        ::setrlimit(RLIMIT_DATA, &teto);
        const QByteArray disse = ler().toUtf8();
        qsizetype escrito = 0;
        while (escrito < disse.size()) {
            const ssize_t n = ::write(canal[1], disse.constData() + escrito, size_t(disse.size() - escrito));
            if (n <= 0)
                ::_exit(3);
            escrito += n;
        }
        ::_exit(0);
    }
    ::close(canal[1]);
    QByteArray lido;
    char bloco[4096];
    for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;)
        lido.append(bloco, n);
    ::close(canal[0]);
    int estado = 0;
    if (filho < 0 || ::waitpid(filho, &estado, 0) != filho)
        return {};
    return {QString::fromUtf8(lido), WIFEXITED(estado) && WEXITSTATUS(estado) == 0};
}

} // namespace testsupport
