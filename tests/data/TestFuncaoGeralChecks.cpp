#include "data/AgenciaConta.h"
#include "data/DmChecks.h"
#include "data/FuncaoGeral.h"

#include <gtest/gtest.h>

namespace funcao_geral_checks_test {

using namespace FuncaoGeral;

namespace {

struct CheckCase
{
    const char* text;
    bool valid;
};

void expectCases(bool (*check)(const QString&), std::initializer_list<CheckCase> cases, const char* what)
{
    for (const CheckCase& c : cases)
        EXPECT_EQ(check(QString::fromUtf8(c.text)), c.valid) << what << " of \"" << c.text << "\"";
}

struct RecordingSink : data::MessageSink
{
    QStringList shown;
    Icon icon = Icon::None;
    void show(const QString& title, const QString& text, Icon i) override
    {
        shown << title + QLatin1Char('|') + text;
        icon = i;
    }
};

} // namespace

TEST(Validators, CpfChecksDigitsLengthAndRepeats)
{
    expectCases(VeriCPF,
                {{"", true},
                 {"52998224725", true},
                 {"12345678909", true},
                 {"00000000191", true},
                 {"52998224724", false},  // second check digit wrong
                 {"52998224715", false},  // first check digit wrong
                 {"11111111111", false},  // one digit eleven times, digits check
                 {"00000000000", false},
                 {"5299822472", false},   // ten characters
                 {"529982247250", false}, // twelve characters
                 {"529.982.247-25", false},
                 {"52998a24725", false}},
                "VeriCPF");
    EXPECT_THROW(VeriCPF(QStringLiteral("529982247X5")), ConversionError);
}

TEST(Validators, MainModuleCpfCheckKeepsItsOwnEdges)
{
    expectCases(data::validarcpf,
                {{"52998224725", true},
                 {"52998224726", false},
                 {"11111111111", true}, // repeated digits whose check digits are right pass here
                 {"", false},
                 {"5299822472", false},
                 {"52998224725X", false}, // longer texts are refused, not read to 11 characters
                 {"5299822A725", false},
                 {"529982247X5", false}},
                "validarcpf");
}

TEST(Validators, CnpjPlainPunctuatedAndOlderCheck)
{
    expectCases(ValidaCNPJ,
                {{"11222333000181", true},
                 {"11.222.333/0001-81", true},
                 {"11222333000182", false},
                 {"11222333000191", false},
                 {"00000000000000", false},
                 {"11-222.333/0001.81", false},
                 {"11.222.333/0001-8A", false},
                 {"1122233300018", false},
                 {"112223330001810", false}},
                "ValidaCNPJ");
    expectCases(validarcnpj,
                {{"11222333000181", true},
                 {"00000000000000", true}, // the older check does not refuse repeated digits
                 {"11222333000182", false},
                 {"11.222.333/0001-81", false},
                 {"1122233300018", false},
                 {"11222333000181X", false}, // longer texts are refused
                 {"1122233300018A", false}},
                "validarcnpj");
}

TEST(Validators, PisPasepVariants)
{
    expectCases(ValidaPIS,
                {{"12034567899", true},
                 {"1234567897", true}, // ten digits: checked as 01234567897
                 {"01234567897", true},
                 {" 12034567899 ", true},
                 {"12034567898", false},
                 {"", false},
                 {"   ", false},
                 {"11111111111", false},
                 {"5555", false},
                 {"120345678990", false}}, // twelve digits
                "ValidaPIS");
    EXPECT_THROW(ValidaPIS(QStringLiteral("1203456789A")), ConversionError);

    expectCases(fc_valida_pispasep,
                {{"12034567899", true},
                 {"01234567897", true},
                 {"1234567897", false}, // ten characters: refused for its length
                 {"12034567898", false},
                 {"00000000000", false},
                 {"120345678990", false}},
                "fc_valida_pispasep");
    EXPECT_THROW(fc_valida_pispasep(QStringLiteral("1203456789A")), ConversionError);
}

TEST(Validators, DrivingLicence)
{
    expectCases(ValidaCNH,
                {{"12345678900", true},
                 {"12345678901", true}, // the eleventh digit is not examined
                 {"1234567800", true},  // as a number: 01234567800
                 {" 01234567800 ", true},
                 {"12345678910", false},
                 {"00000000000", false},
                 {"11111111110", false},
                 {"123456789001", false},   // twelve significant digits
                 {"012345678900", true}},   // leading zeros do not count
                "ValidaCNH");
    EXPECT_THROW(ValidaCNH(QStringLiteral("1234A678900")), ConversionError);
    EXPECT_THROW(ValidaCNH(QString()), ConversionError);
}

TEST(Validators, VoterRegistration)
{
    struct Case
    {
        const char* title;
        const char* nationality;
        bool valid;
        const char* message;
    };
    const QString foreignMsg = QStringLiteral("Número do título de eleitor para estrangeiros deve ser \"999999999999999\"!");
    const QString invalidMsg = QStringLiteral("Número do título de eleitor inválido!");
    const Case cases[] = {
        {"0041234560116", "1", true, ""},
        {"041234560116", "1", true, ""},   // twelve digits, padded
        {"1023456780582", "1", true, ""},  // state 05
        {"116", "1", true, ""},            // state 01, remainder 0 gives 1
        {"302", "1", true, ""},            // state 03, remainder 0 gives 0
        {"0041234560117", "1", false, "inv"},
        {"12345678901234", "1", false, "inv"}, // fourteen characters
        {"123456780191", "1", true, ""},        // state 01
        {"123456782895", "1", true, ""},        // state 28, abroad
        {"123456782992", "1", false, "inv"},    // check digits right, but no state 29
        {"123456780094", "1", false, "inv"},    // nor 00
        {"1", "1", false, "inv"},
        {"999999999999999", "2", true, ""},
        {"999999999999999", "", true, ""},
        {"041234560116", "2", false, "foreign"},
        {"041234560116", "", false, "foreign"},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(ValidaTituloEleitor(QString::fromUtf8(c.title), QString::fromUtf8(c.nationality), &sink), c.valid)
            << c.title << " / " << c.nationality;
        const QString expected = std::string(c.message) == "inv" ? invalidMsg
                                 : std::string(c.message) == "foreign" ? foreignMsg
                                                                        : QString();
        if (expected.isEmpty()) {
            EXPECT_TRUE(sink.shown.isEmpty()) << c.title;
        } else {
            ASSERT_EQ(sink.shown.size(), 1) << c.title;
            EXPECT_EQ(sink.shown.at(0), QStringLiteral("Atenção|") + expected);
            EXPECT_EQ(sink.icon, data::MessageSink::Icon::Warning);
        }
    }
    // Without messages the answer is the same and nothing is shown.
    EXPECT_FALSE(ValidaTituloEleitor(QStringLiteral("123"), QStringLiteral("2")));
    EXPECT_THROW(ValidaTituloEleitor(QStringLiteral("04123456011A"), QStringLiteral("1")), ConversionError);
}

TEST(Validators, BancoDoBrasilAccount)
{
    expectCases(ValidaCONTABB,
                {{"000000123455", true},
                 {"000000543217", true},
                 {"00000001009X", true}, // remainder 10 needs X
                 {"00000001009x", false},
                 {"000000010090", false},
                 {"000000123456", false},
                 {"123455", true},          // padded to 12 as the registers store it
                 {"0000000123455", false},  // thirteen characters
                 {"", false},
                 {"   ", false}},
                "ValidaCONTABB");
    EXPECT_THROW(ValidaCONTABB(QStringLiteral("0000001A3455")), ConversionError);
}

// Banco do Brasil's branch check digit: modulo 11 with weights 5, 4, 3, 2 from the left, 11 less
// the remainder, "X" for 10 and "0" for 11 (the bank's published example is 1584-9). A BB or Caixa
// branch is refused without its check character, a BB one with a wrong character; other banks
// take four digits with or without one; a branch is never filled to five.
TEST(Validators, BankBranchCheckCharacter)
{
    const struct
    {
        const char* quatro;
        char digito;
    } bb[] = {{"1584", '9'}, {"1234", '3'}, {"1236", 'X'}, {"0000", '0'}, {"0162", '7'}, {"0123", '6'}};
    for (const auto& c : bb)
        EXPECT_EQ(data::agenciaDigitoBB(QString::fromLatin1(c.quatro)), QLatin1Char(c.digito)) << c.quatro;
    EXPECT_TRUE(data::agenciaDigitoBB(QStringLiteral("123")).isNull());
    EXPECT_TRUE(data::agenciaDigitoBB(QStringLiteral("12A4")).isNull());

    const QString campo = QStringLiteral("Agência");
    const struct
    {
        const char *banco, *agencia;
        const char* recusa; // part of the refusal; nullptr: accepted
    } casos[] = {
        {"001", "1584-9", nullptr},         {"1", "15849", nullptr},          {"001", "1236x", nullptr},
        {"001", "00000", nullptr},          {"001", "", nullptr},             {"104", "01627", nullptr},
        {"237", "1234", nullptr},           {"237", "12345", nullptr},        {"399", "999", nullptr},
        {"001", "1234", "sem o seu dígito"}, {"104", "0162", "sem o seu dígito"}, {"001", "15848", "não confere"},
        {"001", "01234", "não confere"},     {"001", "12A45", "não é uma agência"}, {"237", "123456", "não é uma agência"},
        {"104", "123X5", "não é uma agência"},
    };
    for (const auto& c : casos) {
        const auto r = data::recusaAgencia(QString::fromLatin1(c.banco), QString::fromUtf8(c.agencia), campo);
        if (!c.recusa) {
            EXPECT_FALSE(r) << c.banco << " " << c.agencia << ": " << qPrintable(r.value_or(QString()));
            continue;
        }
        ASSERT_TRUE(r) << c.banco << " " << c.agencia;
        EXPECT_TRUE(r->contains(QString::fromUtf8(c.recusa))) << qPrintable(*r);
        EXPECT_TRUE(r->contains(QStringLiteral("\"Agência\""))) << qPrintable(*r);
    }
    // The branch's check character BB expects is said.
    EXPECT_TRUE(data::recusaAgencia(QStringLiteral("001"), QStringLiteral("15848"), campo)->contains(QStringLiteral("a agência 1584 do Banco do Brasil "
                                                                                    "tem o dígito 9")));
    // As the payment forms read a branch: its four digits and check character, never filled to five.
    EXPECT_EQ(data::agenciaOuConta(QStringLiteral("1234"), 5), QStringLiteral("1234"));
    EXPECT_EQ(data::agenciaOuConta(QStringLiteral("1234-X"), 5), QStringLiteral("1234X"));
    EXPECT_EQ(data::agenciaOuConta(QStringLiteral("12"), 5), QStringLiteral("0012"));
    EXPECT_EQ(data::agenciaOuConta(QStringLiteral("123X"), 5), QString());
    EXPECT_EQ(data::agenciaOuConta(QStringLiteral("12345-6"), 12), QStringLiteral("000000123456"));
}

TEST(Validators, NamesDatesAndKeyFilters)
{
    expectCases(CriticaNome,
                {{"MARIA DA SILVA", false},
                 {"JOAOO", false},
                 {"JOOO DA SILVA", true},
                 {"  rua aaa  ", true},
                 {"ANA  LLL", false}, // two blanks in a row: not criticised
                 {"", false},
                 {"   ", false}},
                "CriticaNome");
    expectCases(ValidarData,
                {{"29/02/2024", true},
                 {"1/3/2024", true},
                 {"31/12/99", true},
                 {"29/02/2023", false},
                 {"31/04/2024", false},
                 {"2024-01-01", false},
                 {"aa/bb/cccc", false},
                 {"", false}},
                "ValidarData");
    expectCases(string_numerica, {{"", true}, {"0123", true}, {"12 3", false}, {"١٢", false}}, "string_numerica");

    for (char16_t c : {u'0', u'9', char16_t(8), char16_t(13), char16_t(127)})
        EXPECT_TRUE(BloqueiNaoNumericos(QChar(c))) << int(c);
    for (char16_t c : {u'a', u'X', u' ', u'-', u','})
        EXPECT_FALSE(BloqueiNaoNumericos(QChar(c))) << int(c);
    EXPECT_TRUE(BloqueiNaoNumericosBanco(QChar(u'X')));
    EXPECT_TRUE(BloqueiNaoNumericosBanco(QChar(u'x')));
    EXPECT_TRUE(BloqueiNaoNumericosBanco(QChar(u'7')));
    EXPECT_FALSE(BloqueiNaoNumericosBanco(QChar(u'Y')));
}

} // namespace funcao_geral_checks_test
