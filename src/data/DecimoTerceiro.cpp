#include "data/DecimoTerceiro.h"

#include <QStringList>

namespace data {

namespace {

const char* const kCreditos[] = {"DS", "DP", "DI"};
const char* const kDescontos[] = {"ID", "PS", "RD"};

template <std::size_t N>
bool em(QStringView cprov, const char* const (&lista)[N])
{
    const QStringView c = cprov.trimmed();
    for (const char* x : lista)
        if (c == QLatin1String(x))
            return true;
    return false;
}

template <std::size_t N>
QString listaSql(const char* const (&lista)[N])
{
    QStringList r;
    for (const char* x : lista)
        r << QStringLiteral("'%1'").arg(QLatin1String(x));
    return r.join(u',');
}

} // namespace

bool creditoDecimoTerceiro(QStringView cprov) { return em(cprov, kCreditos); }
QString categoriasCreditoDecimoTerceiro() { return listaSql(kCreditos); }
bool descontoDecimoTerceiro(QStringView cprov) { return em(cprov, kDescontos); }
QString categoriasDescontoDecimoTerceiro() { return listaSql(kDescontos); }

} // namespace data
