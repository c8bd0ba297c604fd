#pragma once
// The person's nationality: the rows hold the item's older text (its first character is the
// code other programs, the exports and the checks read), while forms and reports show it spelt
// out with its accents and blanks.

#include <QString>
#include <QStringList>

namespace data {

inline QStringList nacionalidadesGravadas()
{
    return {QStringLiteral("1-BRASILEIRO(A)"), QStringLiteral("2-ESTRANGEIRO C/ V.PERMANENTE"),
            QStringLiteral("3-ESTRANGEIRO C/ V.TEMPORARIO"), QStringLiteral("4-NATURALIZADO(A)"),
            QStringLiteral("5-PORTUGUÊS C/RESID PERMANENTE")};
}

inline QStringList nacionalidadesExibidas()
{
    return {QStringLiteral("1-BRASILEIRO(A)"), QStringLiteral("2-ESTRANGEIRO C/ VISTO PERMANENTE"),
            QStringLiteral("3-ESTRANGEIRO C/ VISTO TEMPORÁRIO"), QStringLiteral("4-NATURALIZADO(A)"),
            QStringLiteral("5-PORTUGUÊS C/ RESIDÊNCIA PERMANENTE")};
}

} // namespace data
