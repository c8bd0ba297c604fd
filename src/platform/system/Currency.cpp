#include "Currency.h"

#include <cmath>
#include <stdexcept>

namespace sys {

namespace {
constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

void checkPlaces(int places)
{
    if (places < 0 || places > 4)
        throw std::out_of_range("places must be 0..4");
}
} // namespace

std::int64_t divRoundHalfEven(__int128 num, __int128 den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    const __int128 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += (num < 0) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

std::int64_t divRoundHalfAway(__int128 num, __int128 den)
{
    if (den == 0)
        throw std::domain_error("division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += (num < 0) ? -1 : 1;
    return static_cast<std::int64_t>(q);
}

Currency Currency::fromScaled(std::int64_t value, int scale)
{
    if (scale < 0 || scale > 18)
        throw std::out_of_range("scale must be 0..18");
    if (scale <= 4)
        return fromRaw(value * pow10(4 - scale));
    return fromRaw(divRoundHalfEven(value, pow10(scale - 4)));
}

Currency Currency::fromDoubleHalfEven(long double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("amount is not a finite number");
    // llrint rounds in the current mode, which is to-nearest, ties-to-even.
    return fromRaw(static_cast<std::int64_t>(std::llrint(value * static_cast<long double>(Scale))));
}

std::optional<Currency> Currency::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    __int128 digits = 0;
    int places = 0;
    bool seenMark = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == '.' || ch == ',') {
            if (seenMark)
                return std::nullopt;
            seenMark = true;
            continue;
        }
        if (!ch.isDigit() || ch.unicode() > '9')
            return std::nullopt;
        any = true;
        if (digits > (__int128(1) << 100))
            return std::nullopt;
        digits = digits * 10 + (ch.unicode() - '0');
        if (seenMark)
            ++places;
    }
    if (!any)
        return std::nullopt;
    std::int64_t raw;
    if (places <= 4) {
        __int128 v = digits * pow10(4 - places);
        if (v > INT64_MAX)
            return std::nullopt;
        raw = static_cast<std::int64_t>(v);
    } else {
        __int128 den = 1;
        for (int k = 0; k < places - 4; ++k)
            den *= 10;
        raw = divRoundHalfEven(digits, den);
    }
    return fromRaw(negative ? -raw : raw);
}

std::int64_t Currency::toScaled(int scale) const
{
    if (scale < 0 || scale > 18)
        throw std::out_of_range("scale must be 0..18");
    if (scale >= 4)
        return m_raw * pow10(scale - 4);
    return divRoundHalfAway(m_raw, pow10(4 - scale));
}

Currency Currency::roundedTo(int places) const
{
    checkPlaces(places);
    return fromRaw(toScaled(places) * pow10(4 - places));
}

Currency Currency::truncatedTo(int places) const
{
    checkPlaces(places);
    const std::int64_t unit = pow10(4 - places);
    return fromRaw(m_raw / unit * unit);
}

QString Currency::toString(int places) const
{
    checkPlaces(places);
    const std::int64_t v = toScaled(places);
    const std::int64_t unit = pow10(places);
    const std::int64_t a = v < 0 ? -v : v;
    QString s = QString::number(a / unit);
    if (places > 0)
        s += '.' + QString::number(a % unit).rightJustified(places, '0');
    return v < 0 ? '-' + s : s;
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator*(Rate r) const
{
    return fromDoubleHalfEven(static_cast<long double>(m_raw) * r.value / Scale);
}

Currency Currency::operator/(std::int64_t n) const
{
    return fromRaw(divRoundHalfEven(m_raw, n));
}

Currency Currency::operator/(Currency o) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * Scale, o.m_raw));
}

} // namespace sys
