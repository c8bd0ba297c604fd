#include "platform/system/Currency.h"

#include <gtest/gtest.h>

using sys::Currency;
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
    EXPECT_EQ((Currency::fromUnits(1500) * Rate(0.2L)).raw(), 3000000);
    EXPECT_EQ((Currency::fromCents(12345) * Rate::percent(11)).raw(), 135795);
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

} // namespace
