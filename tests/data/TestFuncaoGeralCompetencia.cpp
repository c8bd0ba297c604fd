#include "data/FuncaoGeral.h"
#include "data/MesesServico.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace FuncaoGeral;

TEST(Competences, PreviousAndFollowingAcrossYearEnds)
{
    const std::pair<const char*, const char*> previous[] = {
        {"202401", "202312"}, {"202403", "202402"}, {"202412", "202411"}, {"202413", "202412"}, {"200001", "199912"},
    };
    for (const auto& [comp, expected] : previous)
        EXPECT_EQ(CompAnterior(QString::fromLatin1(comp)), QString::fromLatin1(expected)) << comp;

    struct Case
    {
        const char* comp;
        int n;
        const char* expected;
    };
    const Case following[] = {
        {"202311", 3, "202402"}, {"202312", 1, "202401"}, {"202401", 12, "202501"}, {"202401", 25, "202602"},
        {"202413", 1, "202501"}, // the thirteenth goes to January
        {"202413", 2, "202502"}, {"202405", 0, "202405"}, {"202405", -3, "202405"},
    };
    for (const Case& c : following)
        EXPECT_EQ(CompInc(QString::fromLatin1(c.comp), c.n), QString::fromLatin1(c.expected)) << c.comp << "+" << c.n;

    for (const char* bad : {"2024AB", "20241", "2024011", "202400", "202414", ""}) {
        EXPECT_THROW(CompAnterior(QString::fromLatin1(bad)), ConversionError) << bad;
        EXPECT_THROW(CompInc(QString::fromLatin1(bad), 1), ConversionError) << bad;
    }
}

TEST(Competences, MonthLengths)
{
    const std::pair<const char*, const char*> cases[] = {
        {"02/24", "29"}, {"02/23", "28"}, {"02/00", "29"}, {"04/24", "30"}, {"06/23", "30"}, {"09/23", "30"},
        {"11/23", "30"}, {"01/23", "31"}, {"08/23", "31"}, {"12/23", "31"}, {"13/23", "30"}, {"xx/23", "30"},
    };
    for (const auto& [text, days] : cases)
        EXPECT_EQ(UltimoDiaDoMes(QString::fromLatin1(text)), QString::fromLatin1(days)) << text;
    EXPECT_THROW(UltimoDiaDoMes(QStringLiteral("02/AB")), ConversionError);

    EXPECT_EQ(lastdayofmonth(2, 2024), 29);
    EXPECT_EQ(lastdayofmonth(2, 1900), 28);
    EXPECT_EQ(lastdayofmonth(12, 2023), 31);
    EXPECT_THROW(lastdayofmonth(13, 2023), ConversionError);
}

// The thirteenth's months (calendar months with 15 days or more of the span) and the vacation's months of
// service (from the start day, a last fraction of more than 14 days), across years.
TEST(Competences, ThirteenthMonthsAndVacationMonthsOfService)
{
    struct Caso
    {
        QDate inicio, fim;
        int decimo, servico;
    };
    const Caso casos[] = {
        {{2024, 3, 20}, {2024, 3, 25}, 0, 0},    // 6 days
        {{2024, 3, 1}, {2024, 3, 14}, 0, 0},
        {{2024, 3, 1}, {2024, 3, 15}, 1, 1},
        {{2024, 1, 17}, {2024, 2, 10}, 1, 1},    // January 15 days; 17/01 to 10/02 is 25 days
        {{2024, 1, 18}, {2024, 2, 14}, 0, 1},    // 14 days in each month; 28 days of service
        {{2024, 1, 1}, {2024, 12, 31}, 12, 12},
        {{2023, 11, 10}, {2024, 2, 20}, 4, 3},   // Nov 21 days, Dec, Jan, Feb 20; 10/11 to 09/02 and 11 days
        {{2026, 1, 1}, {2027, 2, 19}, 14, 14},   // past the year end: no cap
        {{2024, 2, 29}, {2024, 3, 28}, 1, 1},    // 29/02 to 28/03: the whole month of service
        {{2024, 2, 29}, {2024, 3, 13}, 0, 0},    // 29/02 to 13/03 is 14 days: a month of neither
        {{2026, 1, 31}, {2026, 3, 14}, 1, 1},    // 31/01 to 28/02, then 01/03 to 14/03 is 14 days
        {{2026, 1, 30}, {2026, 3, 14}, 1, 1},    // 30/01 to 28/02, then 14 days
        {{2026, 1, 28}, {2026, 3, 14}, 1, 2},    // 28/01 to 27/02, then 28/02 to 14/03 is 15 days
        {{2026, 3, 31}, {2026, 5, 14}, 1, 1},    // 31/03 to 30/04, then 01/05 to 14/05
        {{2024, 3, 25}, {2024, 3, 20}, 0, 0},    // start after end
        {{}, {2024, 3, 20}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " .. " + c.fim.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(MesesDecimoTerceiro(c.inicio, c.fim), c.decimo);
        EXPECT_EQ(MesesServicoFerias(c.inicio, c.fim), c.servico);
    }
}

// The one rule of months and years of service: from day D to the day before
// day D of the next month (year), or to the last day of a month that lacks it.
TEST(Competences, MonthsAndYearsOfServiceEndOnTheDayBeforeTheSameDay)
{
    struct Aniversario
    {
        QDate inicio;
        int meses;
        QDate depois;   // the first day after those months
    };
    const Aniversario aniversarios[] = {
        {{2026, 1, 31}, 0, {2026, 1, 31}},
        {{2026, 1, 31}, 1, {2026, 3, 1}},     // 31/01 to 28/02
        {{2026, 1, 31}, 2, {2026, 3, 31}},    // then 01/03 to 30/03
        {{2026, 1, 31}, 3, {2026, 5, 1}},     // then 31/03 to 30/04
        {{2024, 1, 30}, 1, {2024, 3, 1}},     // 30/01 to 29/02 in a leap year
        {{2024, 1, 29}, 1, {2024, 2, 29}},
        {{2026, 1, 28}, 1, {2026, 2, 28}},
        {{2024, 2, 29}, 12, {2025, 3, 1}},    // the first year ends on 28/02/2025
        {{2024, 2, 29}, 13, {2025, 3, 29}},   // the months keep day 29
        {{2024, 2, 29}, 48, {2028, 2, 29}},   // the fourth on 28/02/2028
        {{2024, 2, 29}, -1, {}},
        {{}, 1, {}},
    };
    for (const Aniversario& a : aniversarios)
        EXPECT_EQ(AniversarioServico(a.inicio, a.meses), a.depois)
            << a.inicio.toString(Qt::ISODate).toStdString() << " + " << a.meses;

    struct Caso
    {
        QDate inicio, fim;
        int meses, anos;
    };
    const Caso casos[] = {
        {{2026, 1, 31}, {2026, 2, 27}, 0, 0},
        {{2026, 1, 31}, {2026, 2, 28}, 1, 0},
        {{2026, 1, 31}, {2026, 3, 29}, 1, 0},
        {{2026, 1, 31}, {2026, 3, 30}, 2, 0},
        {{2024, 2, 29}, {2025, 2, 27}, 11, 0},
        {{2024, 2, 29}, {2025, 2, 28}, 12, 1},
        {{2024, 2, 29}, {2028, 2, 27}, 47, 3},
        {{2024, 2, 29}, {2028, 2, 28}, 48, 4},
        {{2020, 3, 1}, {2021, 2, 28}, 12, 1},
        {{1997, 1, 2}, {2027, 1, 1}, 360, 30},
        {{2026, 3, 1}, {2026, 2, 28}, 0, 0},   // end before start
        {{}, {2026, 2, 28}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.toString(Qt::ISODate).toStdString() + " .. " + c.fim.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(MesesServicoCompletos(c.inicio, c.fim), c.meses);
        EXPECT_EQ(AnosServicoCompletos(c.inicio, c.fim), c.anos);
    }
}

TEST(Competences, SpanOfDaysInWords)
{
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "1 Dia "},
        {29, "29 Dias "},
        {30, "1 Mês "},
        {365, "1 Ano "},
        {395, "1 Ano  e 1 Mês "},
        {400, "1 Ano 1 Mês  e 5 Dias "},
        {366, "1 Ano  e 1 Dia "},
        {760, "2 Anos  e 1 Mês "},
        {61, "2 Meses  e 1 Dia "},
    };
    for (const auto& [days, text] : cases)
        EXPECT_EQ(TempoPorDias(days), QString::fromUtf8(text)) << days;
}

TEST(Registrations, NextRegistrationWithCheckDigit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0001234", "0001243"},
        {"0000015", "0000025"},   // first six digits make 1: next is 000002 with 7 - 2 = 5
        {"000001", "0000025"},
        {"0000069", "0000077"},   // remainder 0 gives check digit 7
        {"12", "0000132"},
        {"9999996", "10000001"},  // one million, check digit of 100000
    };
    for (const auto& [last, next] : cases)
        EXPECT_EQ(GMatricula(QString::fromLatin1(last)), QString::fromLatin1(next)) << last;
    EXPECT_THROW(GMatricula(QStringLiteral("00A1234")), ConversionError);
    EXPECT_THROW(GMatricula(QString()), ConversionError);
}

TEST(PayrollFigures, ThirteenthMonthsAnnualBonusLeaveAndMargin)
{
    EXPECT_EQ(QtdeMesesDecimo(6, 10, false), 6);
    EXPECT_EQ(QtdeMesesDecimo(10, 10, true), 12); // months to December added
    EXPECT_EQ(QtdeMesesDecimo(7, 10, true), 9);
    EXPECT_EQ(QtdeMesesDecimo(12, 11, true), 12); // never more than twelve
    EXPECT_EQ(QtdeMesesDecimo(0, 0, false), 0);

    // Annual bonus: whole years up to the end of the competence.
    EXPECT_EQ(AnosAnuenio(QDate(2020, 3, 15), QDate(), 2024, 3), 4);
    EXPECT_EQ(AnosAnuenio(QDate(2020, 4, 15), QDate(), 2024, 3), 3);
    EXPECT_EQ(AnosAnuenio(QDate(2021, 4, 1), QDate(), 2024, 3), 2);
    EXPECT_EQ(AnosAnuenio(QDate(2022, 7, 1), QDate(), 2023, 6), 0);
    EXPECT_EQ(AnosAnuenio(QDate(2022, 6, 30), QDate(), 2023, 6), 1);  // one year of 365 days
    EXPECT_EQ(AnosAnuenio(QDate(2024, 2, 29), QDate(), 2025, 2), 1);
    EXPECT_EQ(AnosAnuenio(QDate(2022, 1, 10), QDate(2023, 1, 9), 2024, 3), 1); // ended: to the end plus one day
    EXPECT_EQ(AnosAnuenio(QDate(2010, 1, 10), QDate(2016, 1, 9), 2024, 3), 6);
    EXPECT_EQ(AnosAnuenio(QDate(2010, 1, 10), QDate(2016, 1, 8), 2024, 3), 5);
    EXPECT_EQ(AnosAnuenio(QDate(2010, 1, 10), QDate(2030, 1, 9), 2024, 3), 14); // end after the competence
    EXPECT_EQ(AnosAnuenio(QDate(2025, 1, 1), QDate(), 2024, 3), 0);   // start after the competence

    using A = Afastamento;
    EXPECT_EQ(DiasLicencaAno({A{{2023, 12, 20}, {2024, 1, 10}, 1}}, 2023), 12);
    EXPECT_EQ(DiasLicencaAno({A{{2023, 12, 20}, {2024, 1, 10}, 1}}, 2024), 10);
    const std::vector<A> leaves = {
        A{{2024, 2, 1}, {2024, 2, 10}, 1},
        A{{2024, 2, 1}, {2024, 2, 10}, 1},  // the same leave read twice
        A{{2024, 2, 5}, {2024, 2, 20}, 2},  // begins inside the last counted leave
        A{{2024, 3, 1}, {2024, 3, 5}, 3},
        A{{2024, 2, 25}, {2024, 3, 3}, 4},  // ends inside the last counted leave
        A{{2024, 12, 30}, {2025, 1, 2}, 5},
    };
    EXPECT_EQ(DiasLicencaAno(leaves, 2024), 10 + 5 + 2);
    EXPECT_EQ(DiasLicencaAno(leaves, 2025), 2);
    EXPECT_EQ(DiasLicencaAno({}, 2024), 0);

    using sys::Currency;
    EXPECT_EQ(MargemConsig(Currency::fromUnits(3000), Currency::fromUnits(30), Currency::fromUnits(400)),
              Currency::fromUnits(500));
    EXPECT_EQ(MargemConsig(Currency::fromUnits(3000), Currency::fromUnits(30), Currency::fromUnits(1000)), Currency());
    EXPECT_EQ(MargemConsig(Currency::fromRaw(12345678), Currency::fromRaw(350000), Currency()),
              Currency::fromRaw(4320987)); // 1234,5678 x 35 % = 432,09873 -> 432,0987
}

TEST(Competences, WholeCalendarYearsCountOnTheAnniversary)
{
    struct Case
    {
        QDate de, ate;
        int anos;
    };
    const Case cases[] = {
        {QDate(2010, 3, 1), QDate(2026, 3, 1), 16},   // days / 365.25 gives 15.99
        {QDate(2010, 3, 2), QDate(2026, 3, 1), 15},
        {QDate(2008, 2, 29), QDate(2009, 2, 28), 0},  // the anniversary falls on 1 March
        {QDate(2008, 2, 29), QDate(2009, 3, 1), 1},
        {QDate(2008, 2, 29), QDate(2012, 2, 29), 4},
        {QDate(2008, 2, 29), QDate(2012, 2, 28), 3},
        {QDate(2000, 1, 1), QDate(1999, 1, 1), 0},
        {QDate(), QDate(2020, 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnosCompletos(c.de, c.ate), c.anos) << qPrintable(c.de.toString(Qt::ISODate)) << " "
                                                      << qPrintable(c.ate.toString(Qt::ISODate));
}
