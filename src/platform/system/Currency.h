#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace sys {

// A rate, percentage or factor applied to money (0.2 for 20 %). Kept apart from
// Currency so that a factor can never be stored as an amount by mistake.
struct Rate
{
    long double value = 0;
    constexpr Rate() = default;
    constexpr explicit Rate(long double v) : value(v) {}
    static constexpr Rate percent(long double p) { return Rate(p / 100.0L); }
};

// Money: a 64-bit integer scaled by 10,000 (four decimal places).
//
// Two roundings, both named and never implicit:
//  - every computed value assigned to a Currency is rounded to the nearest
//    1/10,000, ties to even (products, quotients, factors, doubles);
//  - storing into a NUMERIC(p,2) or (p,3) column reduces half away from zero,
//    as the database server does (toScaled / toCents).
// There is no constructor from double: use fromDoubleHalfEven, which names it.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * Scale); }
    static constexpr Currency fromCents(std::int64_t cents) { return fromRaw(cents * 100); }
    // A scaled integer as read from a NUMERIC column (value 1234, scale 2 = 12.34).
    // Scales above four are rounded half-even to four places.
    static Currency fromScaled(std::int64_t value, int scale);
    // A floating-point result of a rule that computes in floating point.
    static Currency fromDoubleHalfEven(long double value);
    // Decimal text with "." or "," as decimal mark, optional sign, no thousands
    // separator ("1234.5", "-0,01"). Places beyond four are rounded half-even.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    // The value as stored in a NUMERIC column of the given scale (half away from zero).
    std::int64_t toScaled(int scale) const;
    std::int64_t toCents() const { return toScaled(2); }
    // Rounded half away from zero to the given number of places (0..4), as a Currency.
    Currency roundedTo(int places) const;
    // Cut (towards zero) to the given number of places (0..4).
    Currency truncatedTo(int places) const;
    long double toLongDouble() const { return static_cast<long double>(m_raw) / Scale; }
    // "1234.5600" style text: "." decimal mark, four places (or `places`, half away from zero).
    QString toString(int places = 4) const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Currency abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    constexpr Currency operator*(std::int64_t n) const { return fromRaw(m_raw * n); }
    // Exact product rounded half-even to four places.
    Currency operator*(Currency o) const;
    Currency operator*(Rate r) const;
    // Quotients rounded half-even to four places; division by zero throws std::domain_error.
    Currency operator/(std::int64_t n) const;
    Currency operator/(Currency o) const;

private:
    std::int64_t m_raw = 0;
};

inline Currency operator*(std::int64_t n, Currency c) { return c * n; }
inline Currency operator*(Rate r, Currency c) { return c * r; }

// Integer division of a 128-bit numerator, rounded to nearest with ties to even.
std::int64_t divRoundHalfEven(__int128 num, __int128 den);
// The same, ties away from zero.
std::int64_t divRoundHalfAway(__int128 num, __int128 den);

} // namespace sys
