#include "data/OrdemBanco.h"

#include <QDate>

#include <algorithm>
#include <cstdint>

namespace data {

QStringView semBrancosFinais(QStringView texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ')
        --n;
    return texto.left(n);
}

int compararTextoComoBanco(QStringView a, QStringView b)
{
    a = semBrancosFinais(a);
    b = semBrancosFinais(b);
    // UTF-16 units order U+E000..U+FFFF after the supplementary planes; code
    // points do not.
    const auto ponto = [](char16_t u) -> std::uint32_t {
        if (u >= 0xD800 && u <= 0xDFFF)
            return std::uint32_t(u) + 0x2000;
        if (u >= 0xE000)
            return std::uint32_t(u) - 0x800;
        return u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y)
            return ponto(x) < ponto(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compararComoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>())
        return compararTextoComoBanco(a.toString(), b.toString());
    if (a.holds<QDate>() && b.holds<QDate>())
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    const std::int64_t x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace data
