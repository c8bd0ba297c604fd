#include "calculation/TipoDecimo.h"

namespace calculation {

TTipoDecimo StringTipoDecimo(const QString& sTipoDecimo)
{
    if (sTipoDecimo == QLatin1String("F"))
        return tdFinal;
    if (sTipoDecimo == QLatin1String("A"))
        return tdAdiantamento;
    if (sTipoDecimo == QLatin1String("R"))
        return tdRescisao;
    return tdNone;
}

QString TipoDecimoString(TTipoDecimo TipoDecimo)
{
    switch (TipoDecimo) {
    case tdAdiantamento: return QStringLiteral("A");
    case tdFinal: return QStringLiteral("F");
    case tdRescisao: return QStringLiteral("R");
    case tdNone: break;
    }
    return QStringLiteral("N");
}

} // namespace calculation
