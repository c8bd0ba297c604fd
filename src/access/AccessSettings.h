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
// Missing file or key: the values the program has always used for the
// database login and the companion token. The reserved operator's password has
// no default in the program: the installation writes the file with it (as its
// hash), and without it nobody logs in as root.

#include "platform/db/Db.h"

#include <QString>

#include <optional>

namespace acesso {

inline const QString kMsgSenhaRootAtualIncorreta = QStringLiteral("Senha atual incorreta");
inline const QString kMsgSenhaRootConfirmacao = QStringLiteral("Confirmação de Senha Inválida");
inline const QString kMsgSenhaRootVazia = QStringLiteral("Informe a senha do usuário");
inline const QString kMsgSenhaRootEspacos =
    QStringLiteral("A senha não pode começar nem terminar com espaços");
inline const QString kMsgSenhaRootInicial =
    QStringLiteral("A nova senha não pode ser a senha inicial do usuário root");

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
    bool hasRootPassword() const { return !m_rootSecret.isEmpty(); }
    // Whether `typed` is the reserved operator's first password, the one the
    // installation ships (config/seguranca.ini): known to whoever read that
    // file, so a login with it must set a new one first, and no change sets it.
    static bool isShippedRootPassword(const QString& typed);
    void setRootPassword(const QString& plain);

    // Changes the reserved operator's password in the file below
    // `installationRoot` (written as a hash, mode 0600). `atual` is checked
    // first unless `conferirAtual` is false (an administrator of the machine,
    // who may write the file anyway). Returns the refusal's message, or
    // nothing when the password was changed. The new password is refused when
    // it is the first one the installation ships. Throws std::runtime_error
    // when the file cannot be read or written.
    static std::optional<QString> changeRootPassword(const QString& installationRoot, const QString& atual,
                                                     const QString& nova, const QString& confirmacao,
                                                     bool conferirAtual = true);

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
    QString m_rootSecret;   // "$argon2id$..." or a plain password; empty: none set
    QString m_dbUser;
    QString m_dbPassword;
    QString m_dbRole;
    QString m_companionToken;
};

} // namespace acesso
