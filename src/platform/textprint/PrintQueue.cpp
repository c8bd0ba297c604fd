/*
 * Sends a listing's byte stream to a spooler queue by running the "lp" program and writing the
 * bytes to its standard input. The printRaw overloads supply settings and stream and end in
 * sendRaw, which checks the queue name, starts the process, feeds it and judges how it ended.
 * Failures come back as false with a message for the operator, passed through fail(). The calls
 * block until lp ends or a time limit passes.
 */
#include "platform/textprint/PrintQueue.h"

#include "platform/textprint/PrintSettings.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <stdexcept>

namespace textprint {

namespace {
namespace queue_impl {

// Limits in milliseconds: 10 seconds for lp to start, or to go away after a kill, and 120 seconds
// for it to take the job and end.
constexpr int kStartMs = 10'000;
constexpr int kFinishMs = 120'000;

// Returns false so that a caller can leave with "return fail(...)"; a null `error` just drops the
// message.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// What lp wrote to its standard error, one paragraph, without its own name in front.
QString lpMessage(const QByteArray& stderrBytes)
{
    QString text = QString::fromLocal8Bit(stderrBytes).trimmed();
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// lp's words (in the C locale) for a destination the spooler does not know.
bool unknownQueue(const QString& message)
{
    const QString m = message.toLower();
    return m.contains(QStringLiteral("does not exist")) || m.contains(QStringLiteral("was not found"))
        || m.contains(QStringLiteral("unknown destination")) || m.contains(QStringLiteral("no such destination"));
}

} // namespace queue_impl
} // namespace

bool isValidQueueName(const QString& queue)
{
    // The name becomes an argument of lp, where a leading dash would look like an option.
    if (queue.isEmpty() || queue.size() > 127 || queue.startsWith(u'-'))
        return false;
    for (const QChar c : queue) {
        // The first test covers the ASCII controls and the blank; isSpace() adds the blanks beyond
        // ASCII, such as the no-break space.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c.isSpace())
            return false;
        switch (c.unicode()) {
        case u'/':
        case u'\\':
        case u'#':
        case u'?':
        case u'\'':
        case u'"':
            return false;
        default:
            break;
        }
    }
    return true;
}

bool sendRaw(const QByteArray& bytes, const QString& queue, const QString& title, QString* error)
{
    using namespace queue_impl;
    if (!isValidQueueName(queue))
        return fail(error, QStringLiteral("O nome da fila de impressão \"%1\" não é válido.").arg(queue));
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        return fail(error, QStringLiteral("O programa de impressão \"lp\" não foi encontrado neste computador. "
                                          "Instale o cliente de impressão (pacote cups-client)."));
    QStringList args{QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!title.trimmed().isEmpty())
        args << QStringLiteral("-t") << title.trimmed();

    QProcess process;
    // lp's messages in the C locale, so an unknown queue is recognised.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables. unknownQueue() compares English words, so
    // a translated message would be reported as a general failure instead.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(lp, args);
    if (!process.waitForStarted(kStartMs))
        return fail(error, QStringLiteral("Não foi possível executar o programa de impressão \"lp\": %1")
                               .arg(process.errorString()));
    // QProcess only buffers here; the bytes flow to lp during the waits below. A count that
    // differs means that they were not all accepted, and lp is killed before it could take a
    // partial stream as a whole job.
    if (process.write(bytes) != bytes.size()) {
        process.kill();
        process.waitForFinished(kStartMs);
        return fail(error, QStringLiteral("Não foi possível enviar a impressão para a fila \"%1\".").arg(queue));
    }
    // lp reads its input up to the end, so without this it would go on waiting for more until the
    // time limit. Bytes still in the buffer are written before the channel closes.
    process.closeWriteChannel();
    if (!process.waitForFinished(kFinishMs)) {
        // The wait after the kill lets the process end before the QProcess object is destroyed.
        process.kill();
        process.waitForFinished(kStartMs);
        return fail(error, QStringLiteral("O programa de impressão \"lp\" não respondeu; a impressão na fila \"%1\" "
                                          "foi interrompida.")
                               .arg(queue));
    }
    const QString message = lpMessage(process.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is tested apart from a
    // code other than 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (unknownQueue(message))
            return fail(error, QStringLiteral("A fila de impressão \"%1\" não existe neste computador.\n%2")
                                   .arg(queue, message));
        // lp's own words are preferred; when it wrote none, the message tells a crash from an exit
        // code.
        const QString detail = message.isEmpty()
            ? (process.exitStatus() != QProcess::NormalExit ? QStringLiteral("o programa \"lp\" terminou de forma anormal.")
                                                            : QStringLiteral("código de saída %1.").arg(process.exitCode()))
            : message;
        return fail(error, QStringLiteral("A impressão na fila \"%1\" falhou:\n%2").arg(queue, detail));
    }
    return true;
}

bool printRaw(const TextDocument& doc, QString* error)
{
    PrintSettings settings;
    try {
        settings = PrintSettings::load();
    } catch (const std::exception& e) {
        // Settings that cannot be read throw; here that becomes the same false and message as a
        // failed print.
        return queue_impl::fail(error, QString::fromUtf8(e.what()));
    }
    return printRaw(doc, settings, error);
}

bool printRaw(const TextDocument& doc, const PrintSettings& settings, QString* error)
{
    // Tested before the stream is made, so a missing queue gets a message naming the setting to
    // fill in, not the invalid name message of sendRaw().
    if (settings.queue.isEmpty())
        return queue_impl::fail(error, QStringLiteral("Nenhuma fila de impressão foi configurada para a impressora "
                                                      "matricial (fila= na seção [matricial] de config/impressao.ini)."));
    return sendRaw(rawStream(doc, settings.codePage), settings.queue, doc.title, error);
}

} // namespace textprint
