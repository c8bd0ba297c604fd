#include "data/FuncaoGeral.h"

#include <gtest/gtest.h>

using namespace FuncaoGeral;
using sys::Currency;

TEST(AmountInWords, ExamplesAndLimits)
{
    struct Case
    {
        std::int64_t cents;
        const char* words;
    };
    const Case cases[] = {
        {0, "ZERO"},
        {100, "UM REAL"},
        {1000, "DEZ REAIS"},
        {10000, "CEM REAIS"},
        {11000, "CENTO E DEZ REAIS"},
        {100000, "UM MIL REAIS"},
        {100100, "UM MIL, UM REAL"},
        {100000000, "UM MILHÃO DE REAIS"},
        {250000000, "DOIS MILHÕES, QUINHENTOS MIL REAIS"},
        {1, "UM CENTAVO"},
        {50, "CINQUENTA CENTAVOS"},
        {101, "UM REAL E UM CENTAVO"},
        {123456, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {2100, "VINTE E UM REAIS"},
        {20000000100, "DUZENTOS MILHÕES, UM REAL"},
        {100000000000, "UM BILHÃO DE REAIS"},
        {100100000000, "UM BILHÃO, UM MILHÃO DE REAIS"},
        {110000100000, "UM BILHÃO, CEM MILHÕES, UM MIL REAIS"},
        {99, "NOVENTA E NOVE CENTAVOS"},
        {-250, "MENOS DOIS REAIS E CINQUENTA CENTAVOS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valorPorExtenso(Currency::fromCents(c.cents)), QString::fromUtf8(c.words)) << c.cents;

    // Cents are rounded half to even from the four decimals; a whole real is carried.
    EXPECT_EQ(valorPorExtenso(Currency::fromRaw(12550)), QStringLiteral("UM REAL E VINTE E SEIS CENTAVOS")); // 1,2550
    EXPECT_EQ(valorPorExtenso(Currency::fromRaw(12650)), QStringLiteral("UM REAL E VINTE E SEIS CENTAVOS")); // 1,2650
    EXPECT_EQ(valorPorExtenso(Currency::fromRaw(9999)), QStringLiteral("UM REAL"));                          // 0,9999
    EXPECT_EQ(valorPorExtenso(Currency::fromRaw(49)), QStringLiteral("ZERO"));                               // 0,0049

    // The top of the range, beyond what Currency holds, through whole reais and cents.
    EXPECT_EQ(valorPorExtenso(999'000'000'000'000, 0), QStringLiteral("NOVECENTOS E NOVENTA E NOVE TRILHÕES DE REAIS"));
    EXPECT_EQ(valorPorExtenso(1'000'000'000'000, 1), QStringLiteral("UM TRILHÃO DE REAIS E UM CENTAVO"));
    EXPECT_EQ(valorPorExtenso(999'999'999'999'999, 99),
              QStringLiteral("NOVECENTOS E NOVENTA E NOVE TRILHÕES, NOVECENTOS E NOVENTA E NOVE BILHÕES, "
                             "NOVECENTOS E NOVENTA E NOVE MILHÕES, NOVECENTOS E NOVENTA E NOVE MIL, "
                             "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"));
    EXPECT_EQ(valorPorExtenso(1'000'000'000'000'000, 0), QStringLiteral("Erro: valor superior a 999 trilhões."));
    EXPECT_EQ(valorPorExtenso(std::numeric_limits<std::int64_t>::max(), 0),
              QStringLiteral("Erro: valor superior a 999 trilhões."));
}

TEST(DatesInWords, MonthsDatesAndCompetences)
{
    EXPECT_EQ(dataextenso(QDate(2024, 3, 7)), QStringLiteral("7 de Março de 2024"));
    EXPECT_EQ(dataextenso(QDate(1999, 12, 31)), QStringLiteral("31 de Dezembro de 1999"));
    EXPECT_EQ(dataextenso(QDate()), QString());

    EXPECT_EQ(mes_extenso(QStringLiteral("1")), QStringLiteral("Janeiro"));
    EXPECT_EQ(mes_extenso(QStringLiteral("02")), QStringLiteral("Fevereiro"));
    EXPECT_EQ(mes_extenso(QStringLiteral("12")), QStringLiteral("Dezembro"));
    EXPECT_EQ(mes_extenso(QStringLiteral("0")), QString());
    EXPECT_EQ(mes_extenso(QStringLiteral("13")), QString());
    EXPECT_THROW(mes_extenso(QStringLiteral("março")), ConversionError);

    EXPECT_EQ(Comp_Extenso(QStringLiteral("202403")), QStringLiteral("Março de 2024"));
    EXPECT_EQ(Comp_Extenso(QStringLiteral("202313")), QString());
    EXPECT_EQ(Comp_Extenso(QStringLiteral("202400")), QString());
    EXPECT_THROW(Comp_Extenso(QStringLiteral("2024AB")), ConversionError);
}

TEST(FixedWidth, PaddingCentringCutting)
{
    EXPECT_EQ(Espaco(3), QStringLiteral("   "));
    EXPECT_EQ(Espaco(0), QString());
    EXPECT_EQ(Espaco(-2), QString());

    EXPECT_EQ(StrZero(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(StrZero(123456, 3), QStringLiteral("123456"));
    EXPECT_EQ(StrZero(-5, 3), QStringLiteral("-05"));

    EXPECT_EQ(PadleftChar(QStringLiteral("12"), QLatin1Char('0'), 5), QStringLiteral("00012"));
    EXPECT_EQ(PadleftChar(QStringLiteral("12345"), QLatin1Char('0'), 3), QStringLiteral("12345"));
    EXPECT_EQ(PadRightChar(QStringLiteral("AB"), QLatin1Char(' '), 4), QStringLiteral("AB  "));
    EXPECT_EQ(PadRightChar(QStringLiteral("ABCDE"), QLatin1Char(' '), 4), QStringLiteral("ABCDE"));

    EXPECT_EQ(Cortapalavra(QStringLiteral("ABCDE"), 3), QStringLiteral("ABC"));
    EXPECT_EQ(Cortapalavra(QStringLiteral("ABC"), 3), QStringLiteral("ABC"));
    EXPECT_EQ(Cortapalavra(QStringLiteral("ABC"), 0), QString());

    struct Case
    {
        const char* text;
        int width;
        const char* result;
    };
    const Case centred[] = {
        {"ABC", 8, "  ABC  "},     // e = 2.5 rounds to 2: seven characters
        {"ABC", 10, "    ABC    "}, // e = 3.5 rounds to 4: eleven characters
        {"ABC", 7, "  ABC  "},
        {"ABC", 4, "ABC"},          // e = 0.5 rounds to 0
        {"ABC", 6, "  ABC  "},      // e = 1.5 rounds to 2
        {"ABCDE", 3, "ABCDE"},
    };
    for (const Case& c : centred)
        EXPECT_EQ(Centralizar(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.result))
            << c.text << " in " << c.width;
}

TEST(TextCleaning, EveryRoutineOnOneSample)
{
    const QString sample = QStringLiteral(" Ação #1 & \"João\" d'Ávila, nº 10.5 ");
    struct Case
    {
        QString (*routine)(const QString&);
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {retira_numeros, "retira_numeros", " Ação # & \"João\" d'Ávila, nº . "},
        {retira_carac_espec, "retira_carac_espec", " Ao 1  Joo dvila n 105 "},
        // Folded first: no letter is lost, small or accented.
        {TiraCaracEspec, "TiraCaracEspec", " ACAO 1  JOAO DAVILA N  105 "},
        {TiraCaracEspecENumeros, "TiraCaracEspecENumeros", " ACAO   JOAO DAVILA N   "},
        {ExtraiNumeros, "ExtraiNumeros", "1105"},
        {retira_aspas_duplas, "retira_aspas_duplas", " Ação #1 & João d'Ávila, nº 10.5 "},
        {retira_aspas_simples, "retira_aspas_simples", " Ação #1 & \"João\" dÁvila, nº 10.5 "},
        {retira_ponto_de_numero, "retira_ponto_de_numero", " Ação #1 & \"João\" d'Ávila, nº 105 "},
        {retira_virgula_de_numero, "retira_virgula_de_numero", " Ação #1 & \"João\" d'Ávila nº 10.5 "},
        {RemoveEspaco, "RemoveEspaco", "Ação#1&\"João\"d'Ávila,nº10.5"},
        {pontoporvirgula, "pontoporvirgula", " Ação #1 & \"João\" d'Ávila, nº 10,5 "},
        {virgulaporponto, "virgulaporponto", " Ação #1 & \"João\" d'Ávila. nº 10.5 "},
        {RemoverAcentos, "RemoverAcentos", " Ação #1 & \"João\" d'Avila, nº 10.5 "},
        {RemoverAcentosECaract, "RemoverAcentosECaract", " Acao #1 & \"Joao\" d'Avila, nº 10.5 "},
        {StrToIso, "StrToIso", " Ao 1  \"Joo\" d'vila, n 10.5 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.routine(sample), QString::fromUtf8(c.result)) << c.name;

    EXPECT_EQ(RemoverAcentos(QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜàé")), QStringLiteral("AAEOUAOAEIOUCUàé"));
    EXPECT_EQ(RemoverAcentosECaract(QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜñ")),
              QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCUñ"));
    // The kept characters of the removed range: À Ë Ó Õ ø ÿ, the non-breaking
    // space, ¤, ¬ and the Windows-1252 characters 81..9F other than the euro.
    const QString kept = QStringLiteral("ÀËÓÕøÿ\u00A0¤¬‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
    EXPECT_EQ(StrToIso(kept), kept);
    EXPECT_EQ(StrToIso(QStringLiteral("€¡¢£¥ª«­®¯°º¿ÁÊÌÒÔÖ×ÙÞßàáöùþ")), QString());

    EXPECT_EQ(str_numerico(QStringLiteral("12.345-x")), QStringLiteral("12345X"));
    EXPECT_EQ(TrataContaBB(QStringLiteral("12.345-x")), QStringLiteral("12345x"));
    EXPECT_EQ(Substituicaracter(QStringLiteral("a-b-c"), QLatin1Char('-'), QLatin1Char('/')), QStringLiteral("a/b/c"));
    EXPECT_EQ(elim_exc_esp(QStringLiteral("   RUA   DAS  FLORES  ")), QStringLiteral("RUA DAS FLORES "));
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("000120")), QStringLiteral("120"));
    EXPECT_EQ(RemoverZerosEsquerda(QStringLiteral("000")), QString());
    EXPECT_EQ(FormataData(QDate(2024, 3, 7)), QStringLiteral("07/03/2024"));
    EXPECT_EQ(FormataData(QDate()), QString());
}

TEST(TextCleaning, FormatarValorTwoDecimalsWithPoint)
{
    struct Case
    {
        std::int64_t raw;
        const char* text;
    };
    const Case cases[] = {
        {12345678900, "1234567.89"}, {0, "0.00"}, {5000, "0.50"}, {-12345, "-1.23"},
        {12350, "1.24"},  // 1,2350: half away from zero
        {-12350, "-1.24"}, {49, "0.00"}, {10000000000000, "1000000000.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatarValor(Currency::fromRaw(c.raw)), QString::fromUtf8(c.text)) << c.raw;
}
