#include "platform/system/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

#ifndef ZZ_VERSION
#error "ZZ_VERSION must be defined by the build"
#endif

namespace sys {

namespace {
namespace installation_impl {

std::mutex g_mutex;
QString g_override;

QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path.append(u'/');
    return path;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists: the link the kernel keeps.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

} // namespace installation_impl
} // namespace

QString rootOfProgramFolder(const QString& programFolder)
{
    QString folder = QDir::cleanPath(programFolder);
    if (folder.isEmpty() || folder == QStringLiteral("/"))
        return QStringLiteral("/");
    const int cut = folder.lastIndexOf(u'/');
    if (cut <= 0)
        return QStringLiteral("/");
    return installation_impl::withSlash(folder.left(cut));
}

QString programFolder()
{
    return installation_impl::withSlash(QDir::cleanPath(installation_impl::executableFolder()));
}

void setInstallationRoot(const QString& root)
{
    std::lock_guard lock(installation_impl::g_mutex);
    installation_impl::g_override = root.isEmpty()
        ? QString()
        : installation_impl::withSlash(QDir::cleanPath(QDir(root).absolutePath()));
}

QString installationRoot()
{
    {
        std::lock_guard lock(installation_impl::g_mutex);
        if (!installation_impl::g_override.isEmpty())
            return installation_impl::g_override;
    }
    const QString env = qEnvironmentVariable("ZEVOROZOZE_ROOT");
    if (!env.isEmpty())
        return installation_impl::withSlash(QDir::cleanPath(QDir(env).absolutePath()));
    return rootOfProgramFolder(programFolder());
}

QString withTrailingSlash(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path.append(u'/');
    return path;
}

QString rootPath(const QString& relative)
{
    return installationRoot() + relative;
}

QString tempFolder() { return rootPath(QStringLiteral("temp/")); }
QString scriptFolder() { return rootPath(QStringLiteral("script/")); }
QString docFolder() { return rootPath(QStringLiteral("doc/")); }
QString configFolder() { return rootPath(QStringLiteral("config/")); }
QString logoFolder() { return rootPath(QStringLiteral("logo/")); }

QString appVersionString()
{
    // Always four numbers, as the version resource gave them.
    QStringList parts = QString::fromLatin1(ZZ_VERSION).split(u'.');
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    QStringList out;
    for (int i = 0; i < 4; ++i)
        out.append(QString::number(parts.at(i).toInt()));
    return out.join(u'.');
}

QString pathInsideFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(base + u'/' + name);
    if (!full.startsWith(base + u'/'))
        return {};
    // A link inside the folder must not lead out of it either.
    const QFileInfo info(full);
    if (info.exists()) {
        const QString realBase = QFileInfo(base).canonicalFilePath();
        const QString real = info.canonicalFilePath();
        if (!realBase.isEmpty() && !real.startsWith(realBase + u'/'))
            return {};
    }
    return full;
}

} // namespace sys
