#pragma once
// The exception log: ExptLog.txt in the installation root, emptied at start,
// one block for every exception a handler of the program takes, for support.
//
// What a block holds (lines end in CR LF):
//   56 "-"
//   New exception:
//   C++ exception, type <class>, message: <message>   (only for exceptions that
//                                                    carry a readable object)
//   Exception code: <unsigned>    (a database error's ISC code, else the code of
//                                  a C++ exception, 3765269347)
//   Exception flags: <unsigned>   (bit 0: the exception carries its object)
//   Number of parameters: <n>     (a database error's status codes, else 1 or 0)
//   Address: <address of the code that took the exception, with its routine>
//   one line per level of the call stack
//   an empty line, and in the file a second one
//
// Every handler counts: once setLogCaughtExceptions(true) is given (the
// program does so at start), the log of the running program writes a block
// each time a handler of the program's own code takes an exception, before
// the handler runs, also when the handler ignores it; an exception raised
// again and taken by an outer handler gives a second block. record() from
// inside such a handler adds nothing more.
//
// Only the class and the message of an exception are written. No secret
// reaches the log: database errors carry the server's text and the statement
// text (whose values are bound parameters), never the connection parameters
// or the password; texts registered with addSecret (a typed password or
// login) are masked wherever they occur when they have 4 characters or more,
// and a shorter one only where it stands as a whole word, so that it does not
// garble the rest of the text; conversion errors are logged with the kind of
// error and the field but without the quoted value typed. The log never
// raises and never shows anything; a block that cannot be written to the file
// is dropped. The file (and the previous run's, kept beside it) is the
// owner's only (0600).

#include "data/ExceptionCatchHookCalls.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <mutex>

namespace data {

class ExceptionLog
{
public:
    ExceptionLog() = default;
    ExceptionLog(const ExceptionLog&) = delete;
    ExceptionLog& operator=(const ExceptionLog&) = delete;

    // The log of the running program.
    static ExceptionLog& global();

    // Keeps an existing file as "<name>.anterior.<ext>" (ExptLog.anterior.txt,
    // replacing the one before), then creates the file empty; when that fails
    // nothing is written to a file for the whole run. Returns whether blocks
    // will be written to it.
    bool start(const QString& filePath);
    // start() on ExptLog.txt in the installation root.
    bool startInRoot(const QString& root);

    // Stops writing to the file (the blocks still go to the debug output).
    void stop();

    bool writesToFile() const;
    QString filePath() const;

    // Also send each block to the standard error output (the debugger's view); on by default.
    void setDebugOutput(bool on);

    // Masks this text in every later block (empty texts are ignored).
    void addSecret(const QString& secret);
    void removeSecret(const QString& secret);
    void clearSecrets();

    // Masks a secret while the guard lives (a typed password during its login).
    class SecretScope
    {
    public:
        SecretScope(ExceptionLog& log, QString secret) : m_log(log), m_secret(std::move(secret))
        {
            m_log.addSecret(m_secret);
        }
        ~SecretScope() { m_log.removeSecret(m_secret); }
        SecretScope(const SecretScope&) = delete;
        SecretScope& operator=(const SecretScope&) = delete;

    private:
        ExceptionLog& m_log;
        QString m_secret;
    };

    // Whether the log of the running program writes a block for every
    // exception a handler of the program takes (see above).
    static void setLogCaughtExceptions(bool on);
    static bool logsCaughtExceptions();
    // Called by the run time's catch hook as a handler starts and ends.
    static void handlerStarted() noexcept;
    static void handlerEnded() noexcept;

    // Writes the block of an exception a handler has just taken. Call it from
    // the handler (catch block) with std::current_exception().
    void record(std::exception_ptr e) noexcept;

    // The block text for an exception (without the file's extra line break).
    QString block(std::exception_ptr e) const;

private:
    void write(std::exception_ptr e) noexcept;
    QString mask(QString text) const;
    QString buildBlock(std::exception_ptr e, const QStringList& stack) const;

    mutable std::mutex m_mutex;
    QString m_path;
    bool m_writeToFile = false;
    bool m_debugOutput = true;
    QStringList m_secrets;
};

} // namespace data
