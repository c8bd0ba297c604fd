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

namespace currency_detail {
void overflow()
{
    throw CurrencyOverflow();
}
} // namespace currency_detail

namespace {
constexpr __int128 kMax = INT64_MAX;
constexpr __int128 kMin = INT64_MIN;

std::int64_t narrow(__int128 v)
{
    if (v > kMax || v < kMin)
        currency_detail::overflow();
    return static_cast<std::int64_t>(v);
}

// Quotient and remainder magnitude of num / den with den made positive;
// `up` decides from the remainder whether the quotient moves away from zero.
template<typename Up>
std::int64_t divRound(__int128 num, __int128 den, Up up)
{
    if (den == 0)
        throw std::domain_error("Divisão por zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    // r < den, so den - r never overflows: compares 2r with den.
    const int half = r > den - r ? 1 : (r == den - r ? 0 : -1);
    if (up(half, q))
        q += (num < 0) ? -1 : 1;
    return narrow(q);
}
} // namespace

std::int64_t divRoundHalfEven(__int128 num, __int128 den)
{
    return divRound(num, den, [](int half, __int128 q) { return half > 0 || (half == 0 && q % 2 != 0); });
}

std::int64_t divRoundHalfAway(__int128 num, __int128 den)
{
    return divRound(num, den, [](int half, __int128) { return half >= 0; });
}

Currency Currency::fromScaled(std::int64_t value, int scale)
{
    if (scale < 0 || scale > 18)
        throw std::out_of_range("scale must be 0..18");
    if (scale <= 4)
        return fromRaw(currency_detail::mul(value, pow10(4 - scale)));
    return fromRaw(divRoundHalfEven(value, pow10(scale - 4)));
}

Currency Currency::fromDoubleHalfEven(long double value)
{
    if (!std::isfinite(value))
        throw std::domain_error("Valor monetário não é um número finito");
    const long double scaled = value * static_cast<long double>(Scale);
    // 2^63 is exact in long double; anything at or beyond it does not fit.
    if (!(std::fabs(scaled) < 9223372036854775808.0L))
        currency_detail::overflow();
    // llrint rounds in the current mode, which is to-nearest, ties-to-even.
    const long long r = std::llrint(scaled);
    return fromRaw(static_cast<std::int64_t>(r));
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
        // Once the divisor passes the digits the quotient is below 0.1: zero.
        __int128 den = 1;
        bool belowHalf = false;
        for (int k = 0; k < places - 4; ++k) {
            if (den > digits) {
                belowHalf = true;
                break;
            }
            den *= 10;
        }
        try {
            raw = belowHalf ? 0 : divRoundHalfEven(digits, den);
        } catch (const CurrencyOverflow&) {
            return std::nullopt;
        }
    }
    return fromRaw(negative ? -raw : raw);
}

std::int64_t Currency::toScaled(int scale) const
{
    if (scale < 0 || scale > 18)
        throw std::out_of_range("scale must be 0..18");
    if (scale >= 4)
        return currency_detail::mul(m_raw, pow10(scale - 4));
    return divRoundHalfAway(m_raw, pow10(4 - scale));
}

Currency Currency::roundedTo(int places) const
{
    checkPlaces(places);
    return fromRaw(currency_detail::mul(toScaled(places), pow10(4 - places)));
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
    // |raw| and |numerator| are below 2^63: the product fits in 127 bits.
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * r.numerator(), r.denominator()));
}

Currency Currency::operator/(std::int64_t n) const
{
    return fromRaw(divRoundHalfEven(m_raw, n));
}

Currency Currency::operator/(Currency o) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * Scale, o.m_raw));
}

Currency Currency::operator/(Rate r) const
{
    return fromRaw(divRoundHalfEven(static_cast<__int128>(m_raw) * r.denominator(), r.numerator()));
}

Rate Rate::ratio(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        throw std::domain_error("Divisão por zero");
    if (denominator < 0) {
        if (numerator == INT64_MIN || denominator == INT64_MIN)
            currency_detail::overflow();
        numerator = -numerator;
        denominator = -denominator;
    }
    return Rate(numerator, denominator, 0);
}

namespace {
constexpr std::int64_t kRateDenominator = 1'000'000'000'000; // 10^-12 of the factor

// value * 10^exp10 rounded half away from zero to an integer.
std::int64_t scaledHalfAway(long double value, int exp10)
{
    if (!std::isfinite(value))
        throw std::domain_error("Taxa não é um número finito");
    const long double scaled = value * std::pow(10.0L, exp10);
    if (!(std::fabs(scaled) < 9223372036854775807.0L))
        currency_detail::overflow();
    return static_cast<std::int64_t>(std::llroundl(scaled));
}
} // namespace

Rate::Rate(long double factor) : m_num(scaledHalfAway(factor, 12)), m_den(kRateDenominator) {}

Rate Rate::percent(long double p)
{
    // p / 100 to 10^-12 is p to 10^-10: the division by 100 stays exact.
    return ratio(scaledHalfAway(p, 10), kRateDenominator);
}

} // namespace sys
