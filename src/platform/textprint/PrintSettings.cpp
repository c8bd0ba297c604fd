/*
 * Reads the print queue and the code page of text listings from the installation's ini file.
 * load() builds the path with filePath(), takes both keys from one section and has parseCodePage()
 * translate the code page. Nothing is cached, so each call reads the file again.
 */
#include "platform/textprint/PrintSettings.h"

#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"

#include <stdexcept>

namespace textprint {

namespace {
namespace settings_impl {

const QString kSection = QStringLiteral("matricial");
const QString kQueue = QStringLiteral("fila");
const QString kCodePage = QStringLiteral("pagina_codigo");

} // namespace settings_impl
} // namespace

std::optional<CodePage> parseCodePage(const QString& setting)
{
    const QString s = setting.trimmed().toUpper();
    // Text is compared trimmed and in upper case, so " ascii " is accepted. An empty value counts
    // as 850, which also covers a missing key, as load() reads that as an empty string.
    if (s.isEmpty() || s == u"850")
        return CodePage::Cp850;
    if (s == u"1252")
        return CodePage::Cp1252;
    if (s == u"ASCII")
        return CodePage::Ascii;
    return std::nullopt;
}

QString PrintSettings::filePath(const QString& installationRoot)
{
    return sys::withTrailingSlash(installationRoot) + QStringLiteral("config/impressao.ini");
}

PrintSettings PrintSettings::load(const QString& installationRoot)
{
    using namespace settings_impl;
    PrintSettings s;
    sys::IniFile ini(filePath(installationRoot.isEmpty() ? sys::installationRoot() : installationRoot));
    // When load() returns false the defaults stand: no queue, and code page 850.
    if (!ini.load())
        return s;
    s.queue = ini.value(kSection, kQueue, QString()).trimmed();
    const QString codePage = ini.value(kSection, kCodePage, QString());
    const auto cp = parseCodePage(codePage);
    // An unknown code page stops the load instead of falling back to 850, which could print wrong
    // accented letters. The queue already read is not returned either.
    if (!cp)
        throw std::runtime_error(QStringLiteral("A página de código \"%1\" em %2 não é conhecida: use 850, 1252 ou ASCII.")
                                     .arg(codePage.trimmed(), QStringLiteral("config/impressao.ini"))
                                     .toStdString());
    s.codePage = *cp;
    return s;
}

} // namespace textprint
