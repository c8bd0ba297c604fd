#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace testsupport {

// A private Firebird 3 server for the tests that run through "host/port:path":
// its own root folder (firebird.conf, databases.conf, links to the installed
// plugins and messages), its own security database with a SYSDBA password
// made up for the run, lock and temporary folders, all inside a temporary
// folder, listening on a free port of 127.0.0.1. No system service is used or
// touched. The server ends with the object (and with the test process).
class FirebirdServer
{
public:
    // Starts the server; throws std::runtime_error saying why it could not.
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    int port() const { return m_port; }
    QString user() const { return QStringLiteral("SYSDBA"); }
    const QString& password() const { return m_password; }
    // "127.0.0.1/<port>:<file>"
    QString remotePath(const QString& file) const;

    // The server of this test process, started on first use. Throws (every
    // time) when it could not start, with the reason.
    static FirebirdServer& shared();

private:
    QTemporaryDir m_dir;
    QString m_password;
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace testsupport
