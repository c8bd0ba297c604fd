#pragma once
// The secrets of the installation: the reserved operator's password and the
// database administrator's login. They live in config/seguranca.ini under the
// installation root (file mode 0600) and are never written to a log.
//
//   [seguranca]
//   senha_root=$argon2id$v=19$...     (or the plain password)
//   [banco]
//   usuario=SYSDBA
//   senha=...
//   papel=...                         (SQL role, optional)
//
// Missing file or key: the values the program has always used. This class is
// the only place that knows them.

#include "platform/db/Db.h"

#include <QString>

namespace acesso {

class AccessSettings
{
public:
    // Defaults only (no file read).
    AccessSettings();

    // Reads config/seguranca.ini under `installationRoot`. An existing file
    // readable by others is narrowed to 0600 first. Throws std::runtime_error
    // (Portuguese message) when the file exists but cannot be read.
    static AccessSettings load(const QString& installationRoot);
    // The file below a root.
    static QString filePath(const QString& installationRoot);

    // Writes the values to config/seguranca.ini under `installationRoot`,
    // creating config/ (0700) and the file (0600). The reserved operator's
    // password is stored as an Argon2id hash. Throws std::runtime_error.
    void save(const QString& installationRoot) const;

    // Whether `typed` is the reserved operator's password (a stored hash is
    // verified, a plain setting compared exactly, in constant time).
    bool isRootPassword(const QString& typed) const;
    void setRootPassword(const QString& plain);

    const QString& databaseUser() const { return m_dbUser; }
    const QString& databasePassword() const { return m_dbPassword; }
    void setDatabaseUser(const QString& user) { m_dbUser = user; }
    void setDatabasePassword(const QString& password) { m_dbPassword = password; }
    // The SQL role of the database login (empty: none).
    const QString& databaseRole() const { return m_dbRole; }
    void setDatabaseRole(const QString& role) { m_dbRole = role; }

    // The token that tells the companion photo program the payroll program started it.
    const QString& companionToken() const { return m_companionToken; }
    void setCompanionToken(const QString& token) { m_companionToken = token; }

    // Connection parameters for a database path as the connection list gives
    // it ("/path/file.fdb" or "host:/path/file.fdb").
    db::ConnectParams connectParams(const QString& database) const;

private:
    QString m_rootSecret;   // "$argon2id$..." or a plain password
    QString m_dbUser;
    QString m_dbPassword;
    QString m_dbRole;
    QString m_companionToken;
};

} // namespace acesso
