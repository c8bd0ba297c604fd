// The structure rules that decide without a form: padding, numbers to
// generate, logo files, the banks' agreements, the department carried to bonds.

#include "EstruturaSupport.h"

#include "registers/EstruturaRegras.h"

#include "data/ConvenioBanco.h"

namespace {

using namespace registers;

// Runs tables of cases through rules that take plain values and need no database. The last rule,
// propagarDepartamento, writes to bonds, so it has a fixture with the seeded structure and sets up
// its sector and bonds with that fixture's helpers.
TEST(EstruturaRegras, PaddingAndNumbersToGenerate)
{
    EXPECT_EQ(completarZeros("1", 2), "01");
    // The blanks around the 7 are removed before padding; otherwise they would count towards the
    // seven places.
    EXPECT_EQ(completarZeros(" 7 ", 7), "0000007");
    EXPECT_EQ(completarZeros("123", 7), "0000123");
    // An empty number stays empty and does not become 00, and a number longer than the width is
    // not cut.
    EXPECT_EQ(completarZeros("", 2), "");
    EXPECT_EQ(completarZeros("123", 2), "123");
    // Blank or nothing but zeros asks for a generated number; one other digit is enough to keep
    // the typed one.
    for (const char* n : {"", "00", "000", " 0 "})
        EXPECT_TRUE(numeroAGerar(n)) << n;
    for (const char* n : {"01", "10", "5"})
        EXPECT_FALSE(numeroAGerar(n)) << n;
}

TEST(EstruturaRegras, LogoFilesByExtensionThenSize)
{
    // Up to 65000 bytes are accepted and 65001 are not. A .png of 90000 bytes fails on its format
    // because the extension is judged before the size. Upper and lower case do not matter.
    const struct
    {
        const char* path;
        qint64 size;
        LogoAceito expected;
    } cases[] = {
        {"/tmp/a.bmp", 100, LogoAceito::Sim},       {"/tmp/a.JPG", 100, LogoAceito::Sim},
        {"/tmp/a.jPeG", 65000, LogoAceito::Sim},    {"/tmp/a.jpeg", 65001, LogoAceito::Tamanho},
        {"/tmp/a.png", 10, LogoAceito::Formato},    {"/tmp/a.png", 90000, LogoAceito::Formato},
        {"/tmp/semextensao", 10, LogoAceito::Formato},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verificarLogo(c.path, c.size), c.expected) << c.path << " " << c.size;
}

TEST(EstruturaRegras, AgreementsAreDigitsOfTheWidthTheBanksFileTakes)
{
    struct Caso
    {
        const char* banco;
        const char* convenio;
        bool aceito;
    };
    // An accepted agreement gives an empty refusal text. Bank and agreement are trimmed first, an
    // empty agreement passes, and banks without a set width, such as 237, take letters too.
    const Caso casos[] = {
        {"104", "123456", true},  {"104", "", true},           {"104", "12A456", false}, {"104", "12-456", false},
        {"104", "1234567", false}, {"001", "12AB", false},     {"001", "123456789", true}, {"001", "1234567890", false},
        {" 001 ", " 0123 ", true}, {"237", "12A456", true},    {"399", "ABC123", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(data::recusaConvenio(QString::fromLatin1(c.banco), QString::fromLatin1(c.convenio)).isEmpty(), c.aceito)
            << c.banco << " " << c.convenio;
    EXPECT_EQ(data::larguraConvenio(QStringLiteral("001")), 9);
    EXPECT_EQ(data::larguraConvenio(QStringLiteral("104")), 6);
    EXPECT_FALSE(data::larguraConvenio(QStringLiteral("237")).has_value());
}

class PropagarDepartamentoTest : public estruturatest::EstruturaTest
{
};

TEST_F(PropagarDepartamentoTest, OnlyBondsWithAnotherDepartmentAreWritten)
{
    setor(30, 10, 1, 5);
    // Bond 1 already has department 6 and the other two have 5, so the first call writes two rows,
    // the second none, and three bonds end with 6.
    vinculo(1, 30, 6);
    vinculo(2, 30, 5);
    vinculo(3, 30, 5);
    EXPECT_EQ(propagarDepartamento(dm.VADIravid, 30, 6), 2);
    EXPECT_EQ(propagarDepartamento(dm.VADIravid, 30, 6), 0);   // nothing differs: no row written
    EXPECT_EQ(db::scalar(dm.VADIravid, "select count(*) from VINCULOS_FUNCIONARIO where DEPARTAMENTO = 6").toInt(), 3);
}

} // namespace
