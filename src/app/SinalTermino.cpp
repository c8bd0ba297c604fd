#include "app/SinalTermino.h"

#include <QSocketNotifier>

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

// The write end of the current instance's pipe; -1 without one.
std::atomic<int> g_escrita{-1};

extern "C" void aoSinalTermino(int)
{
    const int salvo = errno;
    const int fd = g_escrita.load();
    if (fd >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    errno = salvo;
}

// The engine asks before it shuts its attachments down on a signal: the program answers no.
int recusaEncerramento(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

[[noreturn]] void falha(const char* oque)
{
    throw std::runtime_error(std::string("Não foi possível preparar o término por sinal (") + oque
                             + "): " + std::strerror(errno));
}

} // namespace

SinalTermino::SinalTermino(QObject* parent) : QObject(parent)
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        falha("pipe");
    m_notificador = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notificador, &QSocketNotifier::activated, this, &SinalTermino::ler);
    g_escrita.store(m_pipe[1]);
    struct sigaction sa{};
    sa.sa_handler = aoSinalTermino;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &sa, nullptr) != 0)
        falha("sigaction");
}

SinalTermino::~SinalTermino()
{
    int esperado = m_pipe[1];
    if (g_escrita.compare_exchange_strong(esperado, -1)) {
        struct sigaction sa{};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGTERM, &sa, nullptr);
    }
    delete m_notificador;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void SinalTermino::ler()
{
    char buf[64];
    bool algum = false;
    while (::read(m_pipe[0], buf, sizeof buf) > 0)
        algum = true;
    // Signals that arrived together ask the same thing once.
    if (algum)
        emit recebido();
}

void SinalTermino::recusarEncerramentoDoBanco()
{
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, recusaEncerramento, fb_shut_confirmation, nullptr);
}

} // namespace app
