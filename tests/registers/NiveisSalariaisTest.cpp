// The events of a salary level: CS only, percentages up to 100.

#include "RegistersDb.h"

#include "registers/NiveisSalariais.h"

namespace {

using registers::validarEventoNivel;
using sys::Currency;

class NiveisSalariaisTest : public regrules::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF) values (1, 3000, 'A1')");
        exec("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF) values (2, 3000, 'A2')");
        evento(10, "CS");
        evento(11, "CS");
        evento(12, "CS");
        evento(20, "PD");
    }
    void evento(int codigo, const char* categoria)
    {
        exec(QStringLiteral("insert into PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                            "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                            "CLASSIFICACAO) values (%1, 'EVENTO %1', 'N', 'N', 'N', 'S', 'N', 'N', 'N', '%2', 'N', 'N', "
                            "'N', 'N', 'N', 'O')")
                 .arg(codigo)
                 .arg(QLatin1String(categoria)));
    }
    void linha(int id, int nivel, int provento, const char* percentual)
    {
        exec(QStringLiteral("insert into EVENTOS_NIV_SAL (ID, CD_NIVSAL, CD_PROVENTO, PERCENTUAL) values (%1, %2, %3, %4)")
                 .arg(id)
                 .arg(nivel)
                 .arg(provento)
                 .arg(QLatin1String(percentual)));
    }
    static Currency pct(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
};

TEST_F(NiveisSalariaisTest, PercentagesOfALevelAddUpToAtMostAHundred)
{
    const QString excede = registers::kMsgPercentualNivelExcede;
    EXPECT_EQ(validarEventoNivel(tx, 1, 10, pct("60"), std::nullopt), QString());
    linha(1, 1, 10, "60");
    EXPECT_EQ(validarEventoNivel(tx, 1, 11, pct("40"), std::nullopt), QString());   // exactly 100 accepted
    linha(2, 1, 11, "40");
    // Another level's rows do not count.
    linha(3, 2, 10, "90");

    struct Case
    {
        const char* what;
        std::optional<std::int64_t> editedId;
        const char* percentual;
        QString expected;
    };
    const Case cases[] = {
        {"a third row of 1 %", std::nullopt, "1", excede},
        {"a third row of 0,01 %", std::nullopt, "0.01", excede},
        {"the 60 % row edited to 61 %", 1, "61", excede},
        {"the 60 % row edited to 59 %", 1, "59", QString()},
        {"the 60 % row edited to 60 %", 1, "60", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(validarEventoNivel(tx, 1, 12, pct(c.percentual), c.editedId), c.expected);
    }
}

TEST_F(NiveisSalariaisTest, OnlyCsEventsMayBeAttached)
{
    EXPECT_EQ(validarEventoNivel(tx, 1, 20, pct("10"), std::nullopt), registers::kMsgEventoNivelNaoCS);
    EXPECT_EQ(validarEventoNivel(tx, 1, 999, pct("10"), std::nullopt), registers::kMsgEventoNivelNaoCS);
    EXPECT_EQ(validarEventoNivel(tx, 1, db::Value(), pct("10"), std::nullopt), registers::kMsgEventoNivelNaoCS);
    // The category is checked before the sum.
    linha(1, 1, 10, "100");
    EXPECT_EQ(validarEventoNivel(tx, 1, 20, pct("10"), std::nullopt), registers::kMsgEventoNivelNaoCS);
}

} // namespace
