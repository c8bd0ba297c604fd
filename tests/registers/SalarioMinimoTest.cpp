// The value in force and the posts paid in minimum wages.

#include "RegistersDb.h"

#include "registers/SalarioMinimo.h"

namespace {

class SalarioMinimoTest : public regrules::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("delete from CAD_SALARIO"));   // the official minimum wages: the fixture's alone
    }
    void salario(int codigo, const QString& data, const QString& valor)
    {
        exec(QStringLiteral("insert into CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) values (%1, '%2', %3)")
                 .arg(codigo)
                 .arg(data, valor));
    }
    QString base(int cargo)
    {
        return scalar(QStringLiteral("select SALARIO_BASE from CARGOS where CODIGO = %1").arg(cargo)).toString();
    }
};

TEST_F(SalarioMinimoTest, PostsTakeTheLargestValueOfTheLatestDateTimesTheirQuantity)
{
    cargo(1, "S", "2");
    cargo(2, "N", "null", "777.77");
    salario(1, "2024-01-01", "1000.00");
    salario(2, "2024-05-01", "1100.00");

    EXPECT_EQ(registers::atualizarCargosSalarioMinimo(tx), 1);
    EXPECT_EQ(base(1), "2200.00");
    EXPECT_EQ(base(2), "777.77");

    // Deleting the latest value falls back to the one before.
    exec("delete from CAD_SALARIO where CODIGO = 2");
    registers::atualizarCargosSalarioMinimo(tx);
    EXPECT_EQ(base(1), "2000.00");

    // Two values on the latest date: the larger; a future date counts as latest.
    salario(3, "2099-01-01", "1300.00");
    salario(4, "2099-01-01", "1250.00");
    registers::atualizarCargosSalarioMinimo(tx);
    EXPECT_EQ(base(1), "2600.00");
    EXPECT_EQ(base(2), "777.77");
}

TEST_F(SalarioMinimoTest, TheOnlyRowCannotBeDeleted)
{
    EXPECT_TRUE(registers::podeExcluirSalarioMinimo(tx));   // nothing to delete, nothing refused
    salario(1, "2024-01-01", "1000.00");
    EXPECT_FALSE(registers::podeExcluirSalarioMinimo(tx));
    salario(2, "2024-05-01", "1100.00");
    EXPECT_TRUE(registers::podeExcluirSalarioMinimo(tx));
}

} // namespace
