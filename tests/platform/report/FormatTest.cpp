/*
 * Checks the text that masks produce from money, integers, doubles, document numbers, dates and
 * report values. Masks are written with a comma for thousands and a dot for decimals, while the
 * output uses the Brazilian separators, the other way round. Money cases sit in a table that feeds
 * one parameterized test; the remaining kinds have direct expectations. The last test goes through
 * formatValue, where the kind of value held decides how the mask is read.
 */
#include "platform/report/Format.h"

#include <gtest/gtest.h>

using report::formatNumber;
using sys::Currency;

namespace {

// The text must be one that Currency::parse accepts, with a dot before the decimals, because the
// result is dereferenced directly. Parsing from text keeps amounts such as 0.005 out of binary
// floating point.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// One row of the table: an amount, the mask applied to it and the exact text expected.
struct MoneyCase
{
    const char* value;
    const char* mask;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of MoneyCase, so it has to stay beside the
// type. A failing case then shows as its value and mask, such as 0.5 [##,#0.00].
void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.value << " [" << c.mask << "]"; }

// Holds no state; it only ties the table rows to the test body.
class MoneyMask : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyMask, FormatsWithBrazilianSeparators)
{
    const MoneyCase& c = GetParam();
    EXPECT_EQ(formatNumber(money(c.value), QString::fromUtf8(c.mask)).toStdString(), c.expected)
        << c.value << " with " << c.mask;
}

// Grouping is by threes wherever the comma stands in the mask, and digits beyond the mask's places
// are kept: 12345 with "0000" stays 12345. The section is chosen after rounding, so 0.001 with
// "#,##0.00;;'-'" becomes zero and prints "-". An empty negative section falls back on the first
// one with a minus sign, giving -1.500,00, whereas a filled one supplies its own marks and gets no
// sign: -5 prints (5,00).
INSTANTIATE_TEST_SUITE_P(
    Masks, MoneyMask,
    ::testing::Values(
        // thousands and decimals
        MoneyCase{"1234.56", "###,##0.00", "1.234,56"}, MoneyCase{"1234567.891", "#,##0.00", "1.234.567,89"},
        MoneyCase{"-1234.56", "###,##0.00", "-1.234,56"}, MoneyCase{"0", "###,##0.00", "0,00"},
        MoneyCase{"0.5", "##,#0.00", "0,50"}, MoneyCase{"999.999", "#,##0.00", "1.000,00"},
        MoneyCase{"123456789012.34", "###,###,##0.00", "123.456.789.012,34"},
        // half away from zero at the mask's places; a negative that rounds to zero has no sign
        MoneyCase{"0.005", "0.00", "0,01"}, MoneyCase{"-0.005", "0.00", "-0,01"},
        MoneyCase{"0.0049", "0.00", "0,00"}, MoneyCase{"-0.004", "#,##0.00", "0,00"},
        MoneyCase{"1233.5", "#,##0", "1.234"}, MoneyCase{"2.5", "0", "3"}, MoneyCase{"-2.5", "0", "-3"},
        // forced zeros
        MoneyCase{"5", "###,###,#00.00", "05,00"}, MoneyCase{"42", "0000", "0042"}, MoneyCase{"12345", "0000", "12345"},
        MoneyCase{"0.25", "#.00", ",25"}, MoneyCase{"7", "########0.00", "7,00"},
        // optional decimals
        MoneyCase{"5", "0.##", "5"}, MoneyCase{"5.5", "0.##", "5,5"}, MoneyCase{"5.555", "0.##", "5,56"},
        // sections: positive;negative;zero
        MoneyCase{"-5", "#,##0.00;(#,##0.00)", "(5,00)"}, MoneyCase{"5", "#,##0.00;(#,##0.00)", "5,00"},
        MoneyCase{"0", "#,##0.00;-#,##0.00;0.00", "0,00"}, MoneyCase{"0", "#,##0.00;(#,##0.00);'zero'", "zero"},
        MoneyCase{"0.001", "#,##0.00;;'-'", "-"}, MoneyCase{"-1500", "#,##0.00;;'-'", "-1.500,00"},
        MoneyCase{"-1500", "#,##0.00;#,##0.00 'D'", "1.500,00 D"},
        // literals
        MoneyCase{"-5", "R$ #,##0.00", "-R$ 5,00"}, MoneyCase{"12.3", "'Total: '0.00", "Total: 12,30"},
        MoneyCase{"1234.5", "", "1234,5"}, MoneyCase{"-0.25", "", "-0,25"}));

TEST(NumberMask, IntegersAndDoublesUseTheSameMasks)
{
    // The cast fixes the 64-bit integer type of the argument, which a plain literal would not have
    // on every platform.
    EXPECT_EQ(formatNumber(std::int64_t(1234567), QStringLiteral("#,##0")), QStringLiteral("1.234.567"));
    // The sign is not counted among the forced places: three digits, then the minus in front.
    EXPECT_EQ(formatNumber(std::int64_t(-7), QStringLiteral("000")), QStringLiteral("-007"));
    EXPECT_EQ(formatNumber(std::int64_t(3), QStringLiteral("#,##0.00")), QStringLiteral("3,00"));
    // A half rounds away from zero for doubles too; rounding to the even neighbour would give 2.
    EXPECT_EQ(formatNumber(2.5, QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(formatNumber(-1234.5, QStringLiteral("#,##0.00")), QStringLiteral("-1.234,50"));
    // The sum is slightly above 0.3 in binary, and the surplus must vanish at two places.
    EXPECT_EQ(formatNumber(0.1 + 0.2, QStringLiteral("0.00")), QStringLiteral("0,30"));
}

TEST(EditMask, DocumentNumbers)
{
    using report::formatEditMask;
    EXPECT_EQ(report::formatCpf(QStringLiteral("12345678901")), QStringLiteral("123.456.789-01"));
    // Text that already carries its punctuation comes out the same, so formatting twice does no
    // harm.
    EXPECT_EQ(report::formatCpf(QStringLiteral("123.456.789-01")), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(report::formatCnpj(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(report::formatPis(QStringLiteral("12345678901")), QStringLiteral("123.45678.90-1"));
    // The pattern ends at the first semicolon, and the character after the last one fills the
    // places left without a digit.
    EXPECT_EQ(formatEditMask(QStringLiteral("12345678000195"), QStringLiteral("00.000.000/0000-00;0;_")),
              QStringLiteral("12.345.678/0001-95"));
    // A short value shows the blank character in the places left; an empty one prints nothing.
    EXPECT_EQ(formatEditMask(QStringLiteral("123"), QStringLiteral("00.000.000/0000-00;0;_")),
              QStringLiteral("12.3__.___/____-__"));
    EXPECT_EQ(report::formatCpf(QString()), QString());
    // More characters than places: printed unchanged rather than cut.
    EXPECT_EQ(report::formatCpf(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    // The C++ string holds a single backslash, which makes the hyphen after it a literal. This
    // mask has no semicolon parts and uses 9 for its places.
    EXPECT_EQ(formatEditMask(QStringLiteral("60000000"), QStringLiteral("99999\\-999")), QStringLiteral("60000-000"));

    // The registers' numbers: masked only when the digits are the number's whole count.
    const std::pair<QString, QString> numeros[] = {
        {report::formatPis(QStringLiteral("12045678905")), QStringLiteral("120.45678.90-5")},
        {report::formatPis(QStringLiteral("120456789-05")), QStringLiteral("120.45678.90-5")},
        {report::formatPis(QStringLiteral("12345")), QStringLiteral("12345")},
        {report::formatCep(QStringLiteral("37775000")), QStringLiteral("37775-000")},
        {report::formatCep(QStringLiteral("37.775-000")), QStringLiteral("37775-000")},
        {report::formatCep(QStringLiteral("3777")), QStringLiteral("3777")},
        {report::formatInscricao(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95")},
        {report::formatInscricao(QStringLiteral("12345678901")), QStringLiteral("123.456.789-01")},
        {report::formatInscricao(QStringLiteral("123456789012")), QStringLiteral("123456789012")},
        {report::formatCnpj(QStringLiteral("ABC12345678901")), QStringLiteral("ABC12345678901")},
    };
    // Punctuation is dropped before counting: "120456789-05" has 11 digits and is masked anew. For
    // formatInscricao the count picks the mask, 14 digits or 11, and 12 digits pass unchanged.
    // "ABC12345678901" is 14 characters long but has only 11 digits, so formatCnpj leaves it
    // alone.
    for (const auto& [obtido, esperado] : numeros)
        EXPECT_EQ(obtido, esperado);
}

TEST(DateFormat, DayMonthYearAndTime)
{
    // Day, month, hour, minute and second are all different, so swapped fields would show, and
    // most have one digit, so padding shows too.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(report::formatDate(when.date()), QStringLiteral("05/03/2024"));
    EXPECT_EQ(report::formatDate(when.date(), QStringLiteral("d/m/yy")), QStringLiteral("5/3/24"));
    // Four m's give the month's name in Portuguese, and quoted text is copied as it stands.
    EXPECT_EQ(report::formatDate(when.date(), QStringLiteral("mmmm 'de' yyyy")), QStringLiteral("março de 2024"));
    EXPECT_EQ(report::formatDateTime(when, QStringLiteral("dd/mm/yyyy hh:nn:ss")), QStringLiteral("05/03/2024 14:07:09"));
    // After hh, mm means minutes: the result is 14:07, not 14:03 with the month. In the line
    // above, nn is the unambiguous form for minutes.
    EXPECT_EQ(report::formatDateTime(when, QStringLiteral("hh:mm")), QStringLiteral("14:07"));
    // An invalid date prints as empty text.
    EXPECT_EQ(report::formatDate(QDate()), QString());
}

TEST(FormatValue, ChoosesTheMaskByKind)
{
    using report::formatValue;
    // Money takes the numeric mask, while a string goes through the edit mask, even when it
    // consists of digits alone.
    EXPECT_EQ(formatValue(report::Value(Currency::fromCents(123456)), QStringLiteral("#,##0.00")), QStringLiteral("1.234,56"));
    EXPECT_EQ(formatValue(report::Value(QStringLiteral("12345678901")), QStringLiteral("999.999.999-99")),
              QStringLiteral("123.456.789-01"));
    // Without a mask a date falls back on dd/mm/yyyy and an integer on its plain digits, and a
    // value that holds nothing gives empty text.
    EXPECT_EQ(formatValue(report::Value(QDate(2023, 12, 31))), QStringLiteral("31/12/2023"));
    EXPECT_EQ(formatValue(report::Value()), QString());
    EXPECT_EQ(formatValue(report::Value(std::int64_t(15))), QStringLiteral("15"));
}

} // namespace
