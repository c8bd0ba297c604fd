#include "data/OrdemBanco.h"

#include <QDate>

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    // The shorter text is taken as padded with blanks.
    const bool aMaior = a.size() > n;
    const QStringView resto = aMaior ? a : b;
    for (qsizetype k = n; k < resto.size(); ++k)
        if (const char16_t c = resto[k].unicode(); c != u' ')
            return (c > u' ') == aMaior ? 1 : -1;
    return 0;
}

int compararUtf8ComoBanco(QByteArrayView a, QByteArrayView b)
{
    // UTF-8 bytes order as code points do.
    const qsizetype n = std::min(a.size(), b.size());
    if (n > 0)
        if (const int c = std::memcmp(a.data(), b.data(), std::size_t(n)); c != 0)
            return c < 0 ? -1 : 1;
    const bool aMaior = a.size() > n;
    const QByteArrayView resto = aMaior ? a : b;
    for (qsizetype k = n; k < resto.size(); ++k)
        if (const auto c = static_cast<unsigned char>(resto[k]); c != ' ')
            return (c > ' ') == aMaior ? 1 : -1;
    return 0;
}

int compararComoBanco(const db::Value& a, const db::Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.holds<QString>() && b.holds<QString>())
        return compararTextoComoBanco(std::get<QString>(a.storage()), std::get<QString>(b.storage()));
    if (a.holds<QDate>() && b.holds<QDate>())
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    const std::int64_t x = a.toInt(), y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace data
