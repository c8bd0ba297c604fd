#include "platform/system/Currency.h"

#include <gtest/gtest.h>

using sys::Currency;
using sys::CurrencyOverflow;
using sys::Rate;

namespace {

struct ParseCase { const char* text; std::int64_t raw; std::int64_t cents; };

// Assigning a computed value rounds half-even to four places; storing into a
// two-place column rounds half away from zero.
TEST(Currency, ParseRoundsHalfEvenAndStoresHalfAway)
{
    const ParseCase cases[] = {
        {"0.00005", 0, 0},          // tie at the fifth place goes to the even 0.0000
        {"0.00015", 2, 0},          // tie goes up to the even 0.0002
        {"0.00025", 2, 0},
        {"1.005", 10050, 101},      // kept exactly, stored 1.01
        {"-1.005", -10050, -101},   // half away from zero on store
        {"1234,5", 12345000, 123450},
        {"2.675", 26750, 268},
        {"-0.004999", -50, -1},     // assigned -0.0050 first, then stored -0.01
        {"0.0049", 49, 0},
        {"99999999999999.9999", 999999999999999999, 10000000000000000},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
        EXPECT_EQ(v->toCents(), c.cents) << c.text;
    }
    for (const char* bad : {"", "abc", "1.2.3", "1,2.3", "--1", "1e5", " - "})
        EXPECT_FALSE(Currency::parse(bad).has_value()) << bad;
}

TEST(Currency, ComputedValuesRoundHalfEven)
{
    // 0.0001 * 0.5 = 0.00005 -> 0.0000 (tie to even); 0.0003 * 0.5 -> 0.0002
    EXPECT_EQ((Currency::fromRaw(1) * Currency::fromRaw(5000)).raw(), 0);
    EXPECT_EQ((Currency::fromRaw(3) * Currency::fromRaw(5000)).raw(), 2);
    EXPECT_EQ((Currency::fromRaw(-3) * Currency::fromRaw(5000)).raw(), -2);
    EXPECT_EQ((Currency::fromUnits(10) / 3).raw(), 33333);
    EXPECT_EQ((Currency::fromUnits(-10) / 3).raw(), -33333);
    EXPECT_EQ((Currency::fromUnits(2) / 3).raw(), 6667);
    EXPECT_EQ((Currency::fromRaw(5) / 2).raw(), 2);      // 2.5 -> 2
    EXPECT_EQ((Currency::fromRaw(7) / 2).raw(), 4);      // 3.5 -> 4
    EXPECT_EQ((Currency::fromUnits(1) / Currency::fromUnits(3)).raw(), 3333);
    EXPECT_EQ(Currency::fromDoubleHalfEven(0.00005L).raw(), 0);
    EXPECT_EQ(Currency::fromDoubleHalfEven(1.5L).raw(), 15000);
    EXPECT_THROW(Currency::fromUnits(1) / 0, std::domain_error);
}

TEST(Currency, ScaledConversionsAndText)
{
    EXPECT_EQ(Currency::fromScaled(1234, 2).raw(), 123400);
    EXPECT_EQ(Currency::fromScaled(1234, 3).raw(), 12340);
    EXPECT_EQ(Currency::fromScaled(123455, 5).raw(), 12346);   // 1.23455 -> 1.2346 (even)
    EXPECT_EQ(Currency::fromScaled(123445, 5).raw(), 12344);   // 1.23445 -> 1.2344 (even)
    EXPECT_EQ(Currency::fromRaw(12345).toScaled(3), 1235);     // 1.2345 stored 1.235
    EXPECT_EQ(Currency::fromRaw(-12345).toScaled(3), -1235);
    EXPECT_EQ(Currency::fromRaw(12345).roundedTo(2).raw(), 12300);
    EXPECT_EQ(Currency::fromRaw(12399).truncatedTo(2).raw(), 12300);
    EXPECT_EQ(Currency::fromRaw(-10050).toString(2), "-1.01");
    EXPECT_EQ(Currency::fromRaw(5).toString(), "0.0005");
    EXPECT_EQ(Currency::fromRaw(-49).toString(2), "0.00");
    EXPECT_EQ(Currency().toString(2), "0.00");
}

struct RateCase { const char* amount; const char* percent; std::int64_t raw; std::int64_t cents; };

// Products by a rate are exact and rounded once, half to even at four places;
// the stored two places then round half away from zero.
TEST(CurrencyRate, TiesAtCommonRates)
{
    const RateCase cases[] = {
        {"26.33", "1,5", 3950, 40},          // 0.39495: tie to even upward, stored 0.40
        {"26.31", "1,5", 3946, 39},          // 0.39465: tie to even downward
        {"-26.33", "1,5", -3950, -40},
        {"3.00", "1,5", 450, 5},             // 0.0450 stored half away: 0.05
        {"1000.01", "7,5", 750008, 7500},    // 75.00075
        {"1000.03", "7,5", 750022, 7500},    // 75.00225
        {"0.20", "7,5", 150, 2},             // 0.0150 stored 0.02
        {"1.2345", "11", 1358, 14},          // 0.135795
        {"0.0150", "11", 16, 0},             // 0.00165
        {"12.50", "11", 13750, 138},         // 1.3750 stored 1.38
        {"-12.50", "11", -13750, -138},
        {"100.01", "12,5", 125012, 1250},    // 12.50125
        {"100.03", "12,5", 125038, 1250},    // 12.50375
        {"0.20", "12,5", 250, 3},            // 0.0250 stored 0.03
        {"1000.01", "27,5", 2750028, 27500}, // 275.00275
        {"1000.03", "27,5", 2750082, 27501}, // 275.00825
        {"0.02", "27,5", 55, 1},             // 0.0055 stored 0.01
        {"0.01", "27,5", 28, 0},             // 0.00275
    };
    for (const auto& c : cases) {
        const Currency amount = *Currency::parse(c.amount);
        const Currency percent = *Currency::parse(c.percent);
        const Currency product = amount * Rate::percent(percent);
        EXPECT_EQ(product.raw(), c.raw) << c.amount << " x " << c.percent << " %";
        EXPECT_EQ(product.toCents(), c.cents) << c.amount << " x " << c.percent << " %";
        // A literal percentage means exactly its decimal value.
        const long double literal = static_cast<long double>(percent.raw()) / Currency::Scale;
        EXPECT_EQ((amount * Rate::percent(literal)).raw(), c.raw) << c.amount << " x " << c.percent << " % (literal)";
    }
    EXPECT_EQ((Currency::fromUnits(1500) * Rate(0.2L)).raw(), 3000000);
    EXPECT_EQ((Currency::fromCents(12345) * Rate::percent(11)).raw(), 135795);
    // Quantities: a month's pay for 7 of 30 days and for 7.5 hours of 220, one rounding each.
    EXPECT_EQ((Currency::fromCents(100000) * Rate::ratio(7, 30)).raw(), 2333333);
    EXPECT_EQ((Currency::fromCents(100000) * *Currency::parse("7,5") / Currency::fromUnits(220)).raw(), 340909);
    EXPECT_EQ((Currency::fromCents(100000) * Rate::factor(*Currency::parse("0,2"))).raw(), 2000000);
    // Dividing by a rate: a base from the tax withheld at 27.5 %.
    EXPECT_EQ((Currency::fromCents(10000) / Rate::percent(*Currency::parse("27,5"))).raw(), 3636364);
    EXPECT_THROW(Currency::fromUnits(1) / Rate(), std::domain_error);
    EXPECT_THROW(Rate::ratio(1, 0), std::domain_error);
    EXPECT_EQ((Currency::fromUnits(3) * Rate::ratio(-1, -3)).raw(), 10000);
}

// Every amount from 0.01 to 20,000.00 (and every four-place amount up to
// 50.0000) at the common rates against an exact decimal reference.
TEST(CurrencyRate, SweepAgainstExactReference)
{
    // Tenths of a percent: the exact product of raw r is r * t / 1000.
    for (const std::int64_t tenths : {15, 75, 110, 125, 275}) {
        const Rate rate = Rate::percent(Currency::fromRaw(tenths * 1000));
        const Rate literal = Rate::percent(static_cast<long double>(tenths) / 10);
        auto reference = [tenths](std::int64_t raw) {  // raw >= 0; half even, then cents half up
            const std::int64_t e = raw * tenths;
            std::int64_t q = e / 1000;
            const std::int64_t r = e % 1000;
            if (r > 500 || (r == 500 && q % 2 != 0))
                ++q;
            return std::pair{q, q / 100 + (q % 100 >= 50 ? 1 : 0)};
        };
        std::int64_t mismatches = 0;
        auto check = [&](std::int64_t raw) {
            const auto [want, wantCents] = reference(raw);
            const Currency product = Currency::fromRaw(raw) * rate;
            const Currency negative = Currency::fromRaw(-raw) * literal;
            if (product.raw() != want || product.toCents() != wantCents || negative.raw() != -want
                || negative.toCents() != -wantCents) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << raw << " x " << tenths << "/1000: " << product.raw() << " (want " << want << ")";
            }
        };
        for (std::int64_t cents = 1; cents <= 2'000'000; ++cents)
            check(cents * 100);
        for (std::int64_t raw = 1; raw <= 500'000; ++raw)
            check(raw);
        EXPECT_EQ(mismatches, 0) << tenths << "/1000";
        // Division by the same rate: raw * 1000 / t, half even.
        for (std::int64_t cents = 1; cents <= 200'000; ++cents) {
            const std::int64_t e = cents * 100 * 1000;
            std::int64_t q = e / tenths;
            const std::int64_t r2 = 2 * (e % tenths);
            if (r2 > tenths || (r2 == tenths && q % 2 != 0))
                ++q;
            ASSERT_EQ((Currency::fromCents(cents) / rate).raw(), q) << cents << " / " << tenths << "/1000";
        }
    }
}

TEST(Currency, OverflowRaisesInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(INT64_MAX);
    const Currency min = Currency::fromRaw(INT64_MIN);
    EXPECT_THROW(Currency::fromUnits(1'000'000'000'000) * Currency::fromUnits(10'000), CurrencyOverflow);
    EXPECT_THROW(Currency::fromScaled(9'000'000'000'000'000'000, 2), CurrencyOverflow);
    EXPECT_THROW(max + Currency::fromRaw(1), CurrencyOverflow);
    EXPECT_THROW(min - Currency::fromRaw(1), CurrencyOverflow);
    EXPECT_EQ((max - Currency::fromRaw(1) + Currency::fromRaw(1)).raw(), INT64_MAX);
    EXPECT_THROW(-min, CurrencyOverflow);
    EXPECT_THROW(min.abs(), CurrencyOverflow);
    EXPECT_THROW({ Currency s = max; s += Currency::fromCents(1); }, CurrencyOverflow);
    EXPECT_THROW({ Currency s = min; s -= Currency::fromCents(1); }, CurrencyOverflow);
    EXPECT_THROW(Currency::fromCents(INT64_MAX / 10), CurrencyOverflow);
    EXPECT_THROW(Currency::fromUnits(1'000'000'000'000'000), CurrencyOverflow);
    EXPECT_THROW(max * 2, CurrencyOverflow);
    EXPECT_THROW(max * Rate::ratio(3, 2), CurrencyOverflow);
    EXPECT_THROW(max / Rate::ratio(1, 2), CurrencyOverflow);
    EXPECT_THROW(min / -1, CurrencyOverflow);
    EXPECT_THROW(max / Currency::fromRaw(1), CurrencyOverflow);
    EXPECT_THROW(max.roundedTo(0), CurrencyOverflow);
    EXPECT_THROW(max.toScaled(6), CurrencyOverflow);
    EXPECT_THROW(Currency::fromDoubleHalfEven(1e20L), CurrencyOverflow);
    EXPECT_THROW(Rate::percent(1e30L), CurrencyOverflow);
    EXPECT_EQ((max * Rate::ratio(INT64_MAX, INT64_MAX)).raw(), INT64_MAX);
    EXPECT_EQ((max * Rate::ratio(1, 2)).raw(), INT64_MAX / 2 + 1);   // x.5 to even
    EXPECT_FALSE(Currency::parse("922337203685477.5808").has_value());
    EXPECT_EQ(Currency::parse("922337203685477.5807")->raw(), INT64_MAX);
    EXPECT_FALSE(Currency::parse("92233720368547758.0799999").has_value());
    // Far more places than a 128-bit divisor holds: the quotient is zero.
    EXPECT_EQ(Currency::parse("0.000000000000000000000000000000000000000000000007")->raw(), 0);
    EXPECT_EQ(Currency::parse("-0.00015")->raw(), -2);
}

} // namespace
