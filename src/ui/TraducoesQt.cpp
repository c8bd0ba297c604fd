#include "ui/TraducoesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void adotarLocalBrasil()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

QTranslator* carregarTraducoesQt(QCoreApplication& aplicacao)
{
    auto* traducao = new QTranslator(&aplicacao);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // "qt" names the modules' catalogues together (qtbase and the others installed).
    if (!traducao->load(brasil, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traducao)) {
        delete traducao;
        return nullptr;
    }
    return traducao;
}

} // namespace ui
