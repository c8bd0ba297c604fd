#include "data/UExtenso.h"

#include <gtest/gtest.h>

using sys::Currency;

TEST(UExtenso, DocumentAmountsInWords)
{
    struct Case
    {
        std::int64_t cents;
        const char* words;
    };
    const Case cases[] = {
        {0, ""},
        {1, "UM CENTAVO "},
        {50, "CINQÜENTA CENTAVOS "},
        {99, "NOVENTA E NOVE CENTAVOS "},
        {100, "UM REAL "},
        {101, "UM REAL E UM CENTAVO "},
        {200, "DOIS REAIS "},
        {550, "CINCO REAIS E CINQÜENTA CENTAVOS "},
        {2100, "VINTE E UM REAIS "},
        {10000, "CEM REAIS "},
        {10100, "CENTO E UM REAIS "},
        {25000, "DUZENTOS E CINQÜENTA REAIS "},
        {99999, "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS "},
        {100000, "UM MIL REAIS "},
        {100050, "UM MIL REAIS E CINQÜENTA CENTAVOS "},
        {100150, "UM MIL E UM REAIS E CINQÜENTA CENTAVOS "},
        {110000, "UM MIL E CEM REAIS "},
        {110100, "UM MIL, CENTO E UM REAIS "},
        {120000, "UM MIL E DUZENTOS REAIS "},
        {10000000, "CEM MIL REAIS "},
        {10010000, "CEM MIL E CEM REAIS "},
        {100000000, "UM MILHÃO DE REAIS "},
        {200000000, "DOIS MILHÕES DE REAIS "},
        {100000050, "UM MILHÃO DE REAIS E CINQÜENTA CENTAVOS "},
        {300000001, "TRÊS MILHÕES DE REAIS E UM CENTAVO "},
        {100000100, "UM MILHÃO E UM REAIS "},
        {100010000, "UM MILHÃO E CEM REAIS "},
        {100100000, "UM MILHÃO E UM MIL REAIS "},
        {150000000, "UM MILHÃO E QUINHENTOS MIL REAIS "},
        {123456789, "UM MILHÃO, DUZENTOS E TRINTA E QUATRO MIL, QUINHENTOS E SESSENTA E SETE REAIS E OITENTA E NOVE "
                    "CENTAVOS "},
        {230040000, "DOIS MILHÕES, TREZENTOS MIL E QUATROCENTOS REAIS "},
        {120000000000, "UM BILHÃO E DUZENTOS MILHÕES REAIS "},
        {200000000000000, "DOIS TRILHÕES DE REAIS "},
        {-150, "MENOS UM REAL E CINQÜENTA CENTAVOS "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UExtenso::Extenso(Currency::fromCents(c.cents)), QString::fromUtf8(c.words)) << c.cents;

    // Decimals beyond the cents are dropped, never rounded up.
    EXPECT_EQ(UExtenso::Extenso(Currency::fromRaw(40)), QString());     // 0,004
    EXPECT_EQ(UExtenso::Extenso(Currency::fromRaw(19999)), QStringLiteral("UM REAL E NOVENTA E NOVE CENTAVOS "));

    const QString nines = QStringLiteral("NOVECENTOS E NOVENTA E NOVE");
    EXPECT_EQ(UExtenso::Extenso(999'999'999'999'999, 99),
              QStringLiteral("%1 TRILHÕES, %1 BILHÕES, %1 MILHÕES, %1 MIL, %1 REAIS E NOVENTA E NOVE CENTAVOS ").arg(nines));
    EXPECT_EQ(UExtenso::Extenso(1'000'000'000'000'000, 0), QStringLiteral("Erro: valor superior a 999 trilhões."));
}

TEST(UExtenso, GroupsOfThreeAndRepeatedReplace)
{
    EXPECT_EQ(UExtenso::Extenso3em3(345), QStringLiteral("TREZENTOS E QUARENTA E CINCO"));
    EXPECT_EQ(UExtenso::Extenso3em3(100), QStringLiteral("CENTO"));
    EXPECT_EQ(UExtenso::Extenso3em3(110), QStringLiteral("CENTO E DEZ"));
    EXPECT_EQ(UExtenso::Extenso3em3(14), QStringLiteral("QUATORZE"));
    EXPECT_EQ(UExtenso::Extenso3em3(950), QStringLiteral("NOVECENTOS E CINQÜENTA"));
    EXPECT_EQ(UExtenso::Extenso3em3(0), QString());
    EXPECT_EQ(UExtenso::groupWords(50, UExtenso::FiftySpelling::Plain), QStringLiteral("CINQUENTA"));

    EXPECT_EQ(UExtenso::ReplaceSubstring(QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("A     B  C")),
              QStringLiteral("A B C"));
    EXPECT_EQ(UExtenso::ReplaceSubstring(QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("aaab")),
              QStringLiteral("b"));
    // A replacement that contains what it replaces is made once instead of forever.
    EXPECT_EQ(UExtenso::ReplaceSubstring(QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("ba")),
              QStringLiteral("baa"));
    EXPECT_EQ(UExtenso::ReplaceSubstring(QString(), QStringLiteral("x"), QStringLiteral("abc")), QStringLiteral("abc"));
}
