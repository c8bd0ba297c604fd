#include "access/AccessSettings.h"

#include "access/PasswordHash.h"
#include "access/ShippedRootPassword.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/system/PrivateFile.h"

#include <stdexcept>

namespace acesso {

namespace {
namespace settings_impl {

// The values the program has always used; a setting in config/ replaces them.
// The reserved operator's password has no value here: only the file holds it
// (the installation writes it, as a hash).
const QString kDefaultDatabaseUser = QStringLiteral("SYSDBA");
const QString kDefaultDatabasePassword = QStringLiteral("quiltbarn");
const QString kDefaultCompanionToken = QStringLiteral("ZVZFOTO");

const QString kSectionSecurity = QStringLiteral("seguranca");
const QString kKeyRoot = QStringLiteral("senha_root");
const QString kSectionDatabase = QStringLiteral("banco");
const QString kKeyUser = QStringLiteral("usuario");
const QString kKeyPassword = QStringLiteral("senha");
const QString kKeyRole = QStringLiteral("papel");
const QString kSectionPhoto = QStringLiteral("foto");
const QString kKeyToken = QStringLiteral("token");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;


} // namespace settings_impl
} // namespace

AccessSettings::AccessSettings()
    : m_dbUser(settings_impl::kDefaultDatabaseUser),
      m_dbPassword(settings_impl::kDefaultDatabasePassword),
      m_companionToken(settings_impl::kDefaultCompanionToken)
{
}

QString AccessSettings::filePath(const QString& installationRoot)
{
    return sys::withTrailingSlash(installationRoot) + QStringLiteral("config/seguranca.ini");
}

AccessSettings AccessSettings::load(const QString& installationRoot)
{
    using namespace settings_impl;
    AccessSettings s;
    const QString path = filePath(installationRoot);
    if (!QFileInfo::exists(path))
        return s;
    // A secret readable by others is narrowed before it is used.
    if (QFile::permissions(path) & kOthers)
        QFile::setPermissions(path, kOwnerOnly);

    sys::IniFile ini(path);
    ini.load();
    if (const auto v = ini.value(kSectionSecurity, kKeyRoot); v && !v->isEmpty())
        s.m_rootSecret = *v;
    if (const auto v = ini.value(kSectionDatabase, kKeyUser); v && !v->isEmpty())
        s.m_dbUser = *v;
    if (const auto v = ini.value(kSectionDatabase, kKeyPassword))
        s.m_dbPassword = *v;
    if (const auto v = ini.value(kSectionDatabase, kKeyRole))
        s.m_dbRole = v->trimmed();
    if (const auto v = ini.value(kSectionPhoto, kKeyToken); v && !v->isEmpty())
        s.m_companionToken = *v;
    return s;
}

void AccessSettings::save(const QString& installationRoot) const
{
    using namespace settings_impl;
    const QString path = filePath(installationRoot);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(folder).toStdString());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    sys::IniFile ini(path);
    ini.load();
    if (!m_rootSecret.isEmpty())
        ini.setValue(kSectionSecurity, kKeyRoot,
                     PasswordHash::isHash(m_rootSecret) ? m_rootSecret : PasswordHash::hash(m_rootSecret));
    ini.setValue(kSectionDatabase, kKeyUser, m_dbUser);
    ini.setValue(kSectionDatabase, kKeyPassword, m_dbPassword);
    if (!m_dbRole.isEmpty())
        ini.setValue(kSectionDatabase, kKeyRole, m_dbRole);
    ini.setValue(kSectionPhoto, kKeyToken, m_companionToken);

    // Written here rather than by IniFile::save so that the file never exists
    // with wider permissions, not even for a moment.
    const QByteArray bytes = ini.text().toUtf8();
    sys::PrivateSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(kOwnerOnly) || f.write(bytes) != bytes.size()
        || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, f.errorString()).toStdString());
    QFile::setPermissions(path, kOwnerOnly);
}

bool AccessSettings::isRootPassword(const QString& typed) const
{
    // No password set: nobody is the reserved operator.
    if (typed.isEmpty() || m_rootSecret.isEmpty())
        return false;
    if (PasswordHash::isHash(m_rootSecret))
        return PasswordHash::verify(m_rootSecret, typed);
    return PasswordHash::equalTexts(m_rootSecret, typed);
}

bool AccessSettings::isShippedRootPassword(const QString& typed)
{
    return !typed.isEmpty() && PasswordHash::isHash(kShippedRootHash) && PasswordHash::verify(kShippedRootHash, typed);
}

void AccessSettings::setRootPassword(const QString& plain)
{
    m_rootSecret = plain;
}

std::optional<QString> AccessSettings::changeRootPassword(const QString& installationRoot, const QString& atual,
                                                          const QString& nova, const QString& confirmacao,
                                                          bool conferirAtual)
{
    AccessSettings s = load(installationRoot);
    if (conferirAtual && !s.isRootPassword(atual))
        return kMsgSenhaRootAtualIncorreta;
    if (nova != confirmacao)
        return kMsgSenhaRootConfirmacao;
    if (nova.trimmed().isEmpty())
        return kMsgSenhaRootVazia;
    if (nova != nova.trimmed())
        return kMsgSenhaRootEspacos;
    if (isShippedRootPassword(nova))
        return kMsgSenhaRootInicial;
    s.setRootPassword(nova);
    s.save(installationRoot);
    return std::nullopt;
}

db::ConnectParams AccessSettings::connectParams(const QString& database) const
{
    db::ConnectParams p;
    p.database = database;
    p.user = m_dbUser;
    p.password = m_dbPassword;
    p.role = m_dbRole;
    return p;
}

} // namespace acesso
