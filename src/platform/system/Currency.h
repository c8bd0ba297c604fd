#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace sys {

class Rate;

// Thrown when a money value would leave the range of its 64-bit integer.
class CurrencyOverflow : public std::overflow_error
{
public:
    CurrencyOverflow() : std::overflow_error("Valor monetário fora do limite permitido") {}
};

namespace currency_detail {
[[noreturn]] void overflow();
constexpr std::int64_t add(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}
constexpr std::int64_t sub(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        overflow();
    return r;
}
constexpr std::int64_t mul(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}
} // namespace currency_detail

// Money: a 64-bit integer scaled by 10,000 (four decimal places).
//
// Every product and quotient is computed exactly on 128-bit integers and then
// rounded once; two roundings, both named and never implicit:
//  - every computed value assigned to a Currency is rounded to the nearest
//    1/10,000, ties to even (products, quotients, rates, doubles);
//  - storing into a NUMERIC(p,2) or (p,3) column reduces half away from zero,
//    as the database server does (toScaled / toCents).
// A result outside the 64-bit range throws CurrencyOverflow; nothing wraps.
// There is no constructor from double: use fromDoubleHalfEven, which names it.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(currency_detail::mul(units, Scale)); }
    static constexpr Currency fromCents(std::int64_t cents) { return fromRaw(currency_detail::mul(cents, 100)); }
    // A scaled integer as read from a NUMERIC column (value 1234, scale 2 = 12.34).
    // Scales above four are rounded half-even to four places.
    static Currency fromScaled(std::int64_t value, int scale);
    // A floating-point result of a rule that computes in floating point.
    static Currency fromDoubleHalfEven(long double value);
    // Decimal text with "." or "," as decimal mark, optional sign, no thousands
    // separator ("1234.5", "-0,01"). Places beyond four are rounded half-even.
    // Text outside the range gives no value.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    // The value as stored in a NUMERIC column of the given scale (half away from zero).
    std::int64_t toScaled(int scale) const;
    std::int64_t toCents() const { return toScaled(2); }
    // Rounded half away from zero to the given number of places (0..4), as a Currency.
    Currency roundedTo(int places) const;
    // Cut (towards zero) to the given number of places (0..4).
    Currency truncatedTo(int places) const;
    // Only for what is floating point by nature (chart geometry, a spreadsheet
    // cell, a floating-point column): never for arithmetic on money.
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }
    // "1234.5600" style text: "." decimal mark, four places (or `places`, half away from zero).
    QString toString(int places = 4) const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Currency abs() const { return m_raw < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator-() const { return fromRaw(currency_detail::sub(0, m_raw)); }
    constexpr Currency operator+(Currency o) const { return fromRaw(currency_detail::add(m_raw, o.m_raw)); }
    constexpr Currency operator-(Currency o) const { return fromRaw(currency_detail::sub(m_raw, o.m_raw)); }
    constexpr Currency& operator+=(Currency o) { m_raw = currency_detail::add(m_raw, o.m_raw); return *this; }
    constexpr Currency& operator-=(Currency o) { m_raw = currency_detail::sub(m_raw, o.m_raw); return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromRaw(currency_detail::mul(m_raw, n)); }
    // Exact product rounded half-even to four places (an amount times a quantity
    // held with four places: hours, days, a factor read from a NUMERIC column).
    Currency operator*(Currency o) const;
    // Exact product by a rate rounded half-even to four places (26.33 x 1.5 % = 0.39495 -> 0.3950).
    Currency operator*(Rate r) const;
    // Quotients rounded half-even to four places; division by zero throws std::domain_error.
    Currency operator/(std::int64_t n) const;
    Currency operator/(Currency o) const;
    Currency operator/(Rate r) const;

private:
    std::int64_t m_raw = 0;
};

inline Currency operator*(std::int64_t n, Currency c) { return c * n; }

// A rate, percentage or factor applied to money, held exactly as a fraction of
// two integers (1.5 % is 15/1000, a third is 1/3). Kept apart from Currency so
// that a factor can never be stored as an amount by mistake.
class Rate
{
public:
    constexpr Rate() = default;
    // numerator / denominator, exact; a zero denominator throws std::domain_error.
    static Rate ratio(std::int64_t numerator, std::int64_t denominator);
    // A factor (0.2 for 20 %) or a percentage (1.5 for 1.5 %) held as a
    // four-place amount, as read from a NUMERIC column or typed: exact.
    static Rate factor(Currency f) { return ratio(f.raw(), Currency::Scale); }
    static Rate percent(Currency p) { return ratio(p.raw(), 100 * Currency::Scale); }
    // A binary floating-point factor or percentage (a literal such as 0.2L or 1.5)
    // is taken to the nearest 10^-12 of the factor, half away from zero, so a
    // decimal literal means exactly what it says (1.5 % is exactly 15/1000).
    explicit Rate(long double factor);
    static Rate percent(long double p);

    constexpr std::int64_t numerator() const { return m_num; }
    constexpr std::int64_t denominator() const { return m_den; }
    constexpr bool isZero() const { return m_num == 0; }

private:
    constexpr Rate(std::int64_t num, std::int64_t den, int) : m_num(num), m_den(den) {}
    std::int64_t m_num = 0;
    std::int64_t m_den = 1;
};

inline Currency operator*(Rate r, Currency c) { return c * r; }

// Integer division of a 128-bit numerator, rounded to nearest with ties to even.
// Division by zero throws std::domain_error, a quotient outside 64 bits CurrencyOverflow.
std::int64_t divRoundHalfEven(__int128 num, __int128 den);
// The same, ties away from zero.
std::int64_t divRoundHalfAway(__int128 num, __int128 den);

} // namespace sys
