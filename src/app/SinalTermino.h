#pragma once
// The end of the program asked by the system (SIGTERM: a session's logout, a
// shutdown, `kill`): the signal is turned into an event of the GUI thread
// through a pipe the handler writes one byte into (the only thing a handler may
// safely do), and `recebido` is emitted there, where the main window's close
// path runs as on "Sair".

#include <QObject>

class QSocketNotifier;

namespace app {

class SinalTermino : public QObject
{
    Q_OBJECT

public:
    // Installs the handler of SIGTERM (once per process; a second instance
    // takes the signal over). Throws std::runtime_error when the pipe or the
    // handler cannot be set up.
    explicit SinalTermino(QObject* parent = nullptr);
    ~SinalTermino() override;

    SinalTermino(const SinalTermino&) = delete;
    SinalTermino& operator=(const SinalTermino&) = delete;

    // The embedded database engine's own reaction to SIGTERM (shutting every
    // attachment down and leaving the program running without them) is
    // refused, so that the program ends by its own close path. Call once, at
    // start, before the first attachment.
    static void recusarEncerramentoDoBanco();

signals:
    // SIGTERM arrived (on the GUI thread; signals that arrive together are told once).
    void recebido();

private:
    void ler();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notificador = nullptr;
};

} // namespace app
