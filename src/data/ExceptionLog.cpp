#include "data/ExceptionLog.h"

#include "data/AppErrors.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace data {

namespace {
namespace exptlog_impl {

const QString kEol = QStringLiteral("\r\n");

std::atomic<bool> g_logCaught{false};
// The exceptions whose handlers are running on this thread, innermost last.
thread_local std::vector<std::exception_ptr> t_handled;
// Set while the log itself works: its own handlers write nothing.
thread_local bool t_insideLog = false;

struct InsideLog
{
    bool previous = t_insideLog;
    InsideLog() { t_insideLog = true; }
    ~InsideLog() { t_insideLog = previous; }
};

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Secrets of this many characters or more are masked wherever they occur;
// shorter ones only where they stand as a whole word.
constexpr qsizetype kMaskAnywhere = 4;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
// The code a C++ exception carries on the platform the program came from.
constexpr unsigned kCppExceptionCode = 0xE06D7363u;

QString demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? QString::fromUtf8(out.get()) : QString::fromUtf8(name);
}

// "module(mangled+0x1f) [0x4005d1]" -> "module(demangled+0x1f) [0x4005d1]"
QString demangleFrame(const char* symbol)
{
    QString line = QString::fromUtf8(symbol);
    const int open = line.indexOf(u'(');
    const int plus = line.indexOf(u'+', open + 1);
    const int close = line.indexOf(u')', open + 1);
    if (open < 0 || close < 0)
        return line;
    const int end = (plus > open && plus < close) ? plus : close;
    const QString mangled = line.mid(open + 1, end - open - 1);
    if (mangled.isEmpty())
        return line;
    return line.left(open + 1) + demangle(mangled.toUtf8().constData()) + line.mid(end);
}

struct Frames
{
    void* at[64];
    int count = 0;
};

// The call stack as captured by the log's public entry, whose own frame (the
// first) is left out: the first line is the code that took the exception.
QStringList callStack(const Frames& frames)
{
    QStringList out;
    if (frames.count <= 1)
        return out;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames.at, frames.count), std::free);
    for (int i = 1; i < frames.count; ++i)
        out.append(symbols ? demangleFrame(symbols.get()[i])
                           : QStringLiteral("[0x%1]").arg(quintptr(frames.at[i]), 0, 16));
    return out;
}

// Conversion errors quote what was typed ("conversion error from string
// "123.456.789-09 conta 12345-6"", "'abc' não é um número inteiro válido para o
// campo X"): the log keeps the kind of error and the field, never the value.
QString withoutTypedValues(QString message)
{
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    message.replace(quoted, QStringLiteral("(valor omitido)"));
    return message;
}

constexpr std::intptr_t kIscConvertError = 335544334;   // isc_convert_error

} // namespace exptlog_impl
} // namespace

ExceptionLog& ExceptionLog::global()
{
    static ExceptionLog log;
    return log;
}

bool ExceptionLog::start(const QString& filePath)
{
    std::lock_guard lock(m_mutex);
    m_path = filePath;
    // The previous run's log is kept beside it, so the blocks of a run that
    // crashed survive the restart.
    if (QFile::exists(filePath)) {
        const QFileInfo info(filePath);
        const QString previous = info.dir().filePath(info.completeBaseName() + QStringLiteral(".anterior.")
                                                     + info.suffix());
        QFile::remove(previous);
        if (QFile::rename(filePath, previous))
            QFile::setPermissions(previous, exptlog_impl::kOwnerOnly);   // a log of an older version may be wider
    }
    // The blocks hold statements and server texts of the payroll: the owner's only, from the start.
    QFile f(filePath);
    m_writeToFile = f.open(QIODevice::WriteOnly | QIODevice::Truncate, exptlog_impl::kOwnerOnly)
        && f.setPermissions(exptlog_impl::kOwnerOnly);
    return m_writeToFile;
}

bool ExceptionLog::startInRoot(const QString& root)
{
    return start(QDir(root).filePath(QStringLiteral("ExptLog.txt")));
}

void ExceptionLog::stop()
{
    std::lock_guard lock(m_mutex);
    m_writeToFile = false;
}

bool ExceptionLog::writesToFile() const
{
    std::lock_guard lock(m_mutex);
    return m_writeToFile;
}

QString ExceptionLog::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void ExceptionLog::setDebugOutput(bool on)
{
    std::lock_guard lock(m_mutex);
    m_debugOutput = on;
}

void ExceptionLog::addSecret(const QString& secret)
{
    std::lock_guard lock(m_mutex);
    // Kept once per registration, so that a scope ending does not unmask a
    // secret that someone else registered too.
    if (!secret.isEmpty())
        m_secrets.append(secret);
}

void ExceptionLog::removeSecret(const QString& secret)
{
    std::lock_guard lock(m_mutex);
    m_secrets.removeOne(secret);
}

void ExceptionLog::clearSecrets()
{
    std::lock_guard lock(m_mutex);
    m_secrets.clear();
}

QString ExceptionLog::mask(QString text) const
{
    // A secret of some length is masked wherever it stands, also inside a
    // longer word ("Segr3do2", "xSegr3do"); a short one only as a whole word,
    // so that a password "a" does not turn every "a" of the text into stars.
    // Longer secrets first: one that contains another is masked whole.
    QStringList secrets = m_secrets;
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& s : secrets) {
        const bool anywhere = s.size() >= exptlog_impl::kMaskAnywhere;
        qsizetype from = 0;
        while ((from = text.indexOf(s, from)) >= 0) {
            const qsizetype end = from + s.size();
            const bool startsWord =
                from == 0 || !exptlog_impl::isWordChar(text.at(from - 1)) || !exptlog_impl::isWordChar(s.front());
            const bool endsWord =
                end >= text.size() || !exptlog_impl::isWordChar(text.at(end)) || !exptlog_impl::isWordChar(s.back());
            if (anywhere || (startsWord && endsWord)) {
                text.replace(from, s.size(), QStringLiteral("****"));
                from += 4;
            } else {
                from = end;
            }
        }
    }
    return text;
}

void ExceptionLog::setLogCaughtExceptions(bool on)
{
    exptlog_impl::g_logCaught = on;
}

bool ExceptionLog::logsCaughtExceptions()
{
    return exptlog_impl::g_logCaught;
}

void ExceptionLog::handlerStarted() noexcept
{
    using namespace exptlog_impl;
    try {
        const std::exception_ptr e = std::current_exception();
        // The same exception taken again inside its own handler (a routine
        // that rethrows it to look at its type) is one block, not two.
        const bool again = e && std::find(t_handled.begin(), t_handled.end(), e) != t_handled.end();
        t_handled.push_back(e);
        if (again || t_insideLog || !g_logCaught)
            return;
        global().write(e);
    } catch (...) {
        // Nothing leaves the log.
    }
}

void ExceptionLog::handlerEnded() noexcept
{
    if (!exptlog_impl::t_handled.empty())
        exptlog_impl::t_handled.pop_back();
}

void exceptionHandlerStarted() noexcept
{
    ExceptionLog::handlerStarted();
}

void exceptionHandlerEnded() noexcept
{
    ExceptionLog::handlerEnded();
}

__attribute__((noinline)) QString ExceptionLog::block(std::exception_ptr e) const
{
    exptlog_impl::InsideLog inside;
    exptlog_impl::Frames frames;
    frames.count = ::backtrace(frames.at, 64);
    std::lock_guard lock(m_mutex);
    return buildBlock(e, exptlog_impl::callStack(frames));
}

QString ExceptionLog::buildBlock(std::exception_ptr e, const QStringList& stack) const
{
    unsigned code = exptlog_impl::kCppExceptionCode;
    unsigned flags = 0;
    int params = 0;
    QString objectLine;
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const db::Error& err) {
        if (!err.iscCodes().empty())
            code = static_cast<unsigned>(err.iscCodes().front());
        params = int(err.iscCodes().size());
        try {
            objectLine = QStringLiteral("C++ exception, type ") + exptlog_impl::demangle(typeid(err).name())
                + QStringLiteral(", message: ")
                + (err.hasIscCode(exptlog_impl::kIscConvertError) ? exptlog_impl::withoutTypedValues(err.serverText())
                                                                   : err.serverText());
            flags = 1;
        } catch (...) {
            objectLine.clear();
        }
    } catch (const std::exception& err) {
        params = 1;
        try {
            const bool conversion = dynamic_cast<const ds::ConversionError*>(&err) != nullptr
                || dynamic_cast<const data::ConversionError*>(&err) != nullptr;
            const QString message = QString::fromUtf8(err.what());
            objectLine = QStringLiteral("C++ exception, type ") + exptlog_impl::demangle(typeid(err).name())
                + QStringLiteral(", message: ") + (conversion ? exptlog_impl::withoutTypedValues(message) : message);
            flags = 1;
        } catch (...) {
            objectLine.clear();
        }
    } catch (...) {
        // An exception without an object the log can read: the fixed lines only.
    }

    QStringList lines;
    lines << QString(56, u'-') << QStringLiteral("New exception:");
    if (!objectLine.isEmpty()) {
        objectLine.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        objectLine.replace(u'\n', exptlog_impl::kEol);
        lines << mask(objectLine);
    }
    lines << QStringLiteral("Exception code: ") + QString::number(code)
          << QStringLiteral("Exception flags: ") + QString::number(flags)
          << QStringLiteral("Number of parameters: ") + QString::number(params);
    lines << QStringLiteral("Address: ") + (stack.isEmpty() ? QStringLiteral("(unknown)") : stack.first());
    for (const QString& frame : stack)
        lines << QStringLiteral("  ") + frame;
    return lines.join(exptlog_impl::kEol) + exptlog_impl::kEol + exptlog_impl::kEol;
}

void ExceptionLog::record(std::exception_ptr e) noexcept
{
    using namespace exptlog_impl;
    // Inside a handler that the catch hook has already logged: nothing more.
    if (this == &global() && g_logCaught && e
        && std::find(t_handled.begin(), t_handled.end(), e) != t_handled.end())
        return;
    write(e);
}

__attribute__((noinline)) void ExceptionLog::write(std::exception_ptr e) noexcept
{
    exptlog_impl::InsideLog inside;
    try {
        exptlog_impl::Frames frames;
        frames.count = ::backtrace(frames.at, 64);
        std::lock_guard lock(m_mutex);
        const QString text = buildBlock(e, exptlog_impl::callStack(frames));
        if (m_debugOutput) {
            const QByteArray bytes = text.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        }
        if (!m_writeToFile)
            return;
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append, exptlog_impl::kOwnerOnly))
            return;
        f.write((text + exptlog_impl::kEol).toUtf8());
        f.close();
    } catch (...) {
        // Nothing leaves the log.
    }
}

} // namespace data
