#include "data/TituloDecimo.h"

#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"

namespace data {

namespace {
namespace titulodecimo_impl {

QString digitos(const QString& t)
{
    QString d;
    for (QChar c : t)
        if (c.isDigit())
            d += c;
    return d;
}

} // namespace titulodecimo_impl
} // namespace

QString cnpjTituloDecimo(const QString& raiz)
{
    sys::IniFile ini(sys::withTrailingSlash(raiz) + QStringLiteral("config/relatorios.ini"));
    if (!ini.load())
        return {};
    return titulodecimo_impl::digitos(
        ini.value(QStringLiteral("relatorios"), QStringLiteral("cnpj_titulo_decimo"), QString()));
}

QString tituloTipoFolha(const QString& tipoFolha, const QString& anoRef, const QString& inscricao,
                        const QString& cnpjConfigurado, bool quarentaPorCento)
{
    const QString cnpj = titulodecimo_impl::digitos(cnpjConfigurado);
    if (cnpj.isEmpty() || !tipoFolha.startsWith(u'D') || titulodecimo_impl::digitos(inscricao) != cnpj)
        return tipoFolha;
    return QStringLiteral("13º. de ") + anoRef + (quarentaPorCento ? QStringLiteral(" (40%)") : QString());
}

} // namespace data
