// An installation whose first payroll is November: the months of the year
// before it count as paid at the bond's first remuneration the database holds,
// for the thirteenth's advance and final instalment, and the calculation says
// so; both engines, on a new database's shipped events and tables.

#include "InstalacaoNovaFixture.h"

#include "calculation/ItensFolha.h"
#include "calculation/MesesAnteriores.h"

#include <QRegularExpression>

namespace {

using instalacao_nova::InstalacaoNova;

class MesesAnteriores : public ::testing::TestWithParam<calculation::Motor>
{
};

TEST_P(MesesAnteriores, FirstPayrollInNovemberPaysTheThirteenthOfTheMonthsServedSinceFebruary)
{
    InstalacaoNova e;
    // Admitted on 1 February 2026: two statutory bonds (own scheme at 14 %) and one of the general regime.
    e.vinculo("0000001", "3000", 2, "2026-02-01");
    e.vinculo("0000002", "6000", 2, "2026-02-01");
    e.vinculo("0000003", "2500", 1, "2026-02-01");
    const QStringList todos{"0000001", "0000002", "0000003"};
    const QString aviso = calculation::mensagemMesesSupridos("202611");
    ASSERT_EQ(aviso, QStringLiteral("Meses anteriores à primeira folha do sistema considerados com a remuneração de "
                                    "11/2026"));

    e.folhaNormal(todos, "2026", "11", GetParam());
    EXPECT_FALSE(e.mensagens.textos.join('|').contains(aviso)) << "a normal payroll reads no earlier month";

    // The advance in November: half of October's remuneration, a month the database does not hold.
    e.mensagens.textos.clear();
    e.folhaDecimo("2026", "11", 'A', "ADIANTAMENTO", GetParam());
    // (The older engine keeps a 0,00 own-scheme row on the advance, which bears no contribution.)
    EXPECT_EQ(e.linhas("0000001", "2026", "11", 'D').filter(QRegularExpression(" [1-9]")), QStringList{"DS 1500.00"});
    EXPECT_EQ(e.linhas("0000002", "2026", "11", 'D').filter(QRegularExpression(" [1-9]")), QStringList{"DS 3000.00"});
    EXPECT_EQ(e.linhas("0000003", "2026", "11", 'D'), QStringList{"DS 1250.00"});
    // Said once for the run, whatever the number of bonds.
    EXPECT_EQ(e.mensagens.textos.filter(aviso).size(), 1) << e.mensagens.textos.join('|').toStdString();
    EXPECT_FALSE(e.mensagens.textos.join('|').contains("sem base")) << e.mensagens.textos.join('|').toStdString();

    // December, then the final instalment: 11/12 (February to December), the advance deducted, the
    // contributions and income tax of the thirteenth on their own.
    e.folhaNormal(todos, "2026", "12", GetParam());
    e.mensagens.textos.clear();
    e.folhaDecimo("2026", "12", 'F', "13", GetParam());
    EXPECT_EQ(e.linhas("0000001", "2026", "12", 'D'), (QStringList{"DS 2750.00", "DT 1500.00", "PM 385.00"}));
    EXPECT_EQ(e.linhas("0000002", "2026", "12", 'D'),
              (QStringList{"DS 5500.00", "DT 3000.00", "PM 770.00", "IR 145.70"}));
    EXPECT_EQ(e.linhas("0000003", "2026", "12", 'D'), (QStringList{"DS 2291.67", "DT 1250.00", "IN 181.94"}));
    EXPECT_EQ(db::scalar(e.tx, "SELECT REF FROM FOLHA WHERE MATRICULA = '0000002' AND TIPOFOLHA = 'D' "
                               "AND MES_REF = '12' AND CPROV = 'DS'")
                  .toString()
                  .trimmed(),
              "11/12");
    EXPECT_EQ(e.mensagens.textos.filter(aviso).size(), 1) << e.mensagens.textos.join('|').toStdString();
}

TEST_P(MesesAnteriores, MonthsTheDatabaseHoldsAreReadAsTheyAreAndTheAdmissionMonthNeedsFifteenDays)
{
    InstalacaoNova e;
    // Admitted on 17 September (14 days of September): October is the only month supplied.
    e.vinculo("0000001", "3000", 2, "2026-09-17");
    // Admitted on 16 October (16 days of October): October counts.
    e.vinculo("0000002", "3000", 2, "2026-10-16");
    e.folhaNormal({"0000001", "0000002"}, "2026", "11", GetParam());
    e.folhaNormal({"0000001", "0000002"}, "2026", "12", GetParam());
    e.folhaDecimo("2026", "12", 'F', "13", GetParam());
    // (1 + 2 held) × 3.000,00 / 12.
    EXPECT_EQ(e.linhas("0000001", "2026", "12", 'D').value(0), "DS 750.00");
    EXPECT_EQ(e.linhas("0000002", "2026", "12", 'D').value(0), "DS 750.00");

    // With an earlier normal payroll of the entity the months are held and read as they are: October
    // holds nothing for these bonds, so the average of the year is that of the two months paid.
    InstalacaoNova h;
    h.vinculo("0000009", "1000", 1, "2020-01-01");
    h.folhaNormal({"0000009"}, "2026", "10", GetParam());
    h.vinculo("0000001", "3000", 2, "2026-09-17");
    h.folhaNormal({"0000001", "0000009"}, "2026", "11", GetParam());
    h.folhaNormal({"0000001", "0000009"}, "2026", "12", GetParam());
    h.mensagens.textos.clear();
    h.folhaDecimo("2026", "12", 'F', "13", GetParam());
    EXPECT_EQ(h.linhas("0000001", "2026", "12", 'D').value(0), "DS 500.00");
    // Only the earlier bond's months before October are supplied, from its own first month.
    EXPECT_EQ(h.mensagens.textos.filter("primeira folha do sistema"),
              QStringList{calculation::mensagemMesesSupridos("202610")});
}

// An advance of the month before for a bond admitted this month has no base: said with what to do.
TEST_P(MesesAnteriores, AnAdvanceWithoutAMonthBeforeSaysWhereToChooseAnotherRule)
{
    InstalacaoNova e;
    e.vinculo("0000001", "3000", 1, "2026-11-10");
    e.folhaNormal({"0000001"}, "2026", "11", GetParam());
    e.mensagens.textos.clear();
    e.folhaDecimo("2026", "11", 'A', "ADIANTAMENTO", GetParam());
    EXPECT_EQ(e.linhas("0000001", "2026", "11", 'D').filter("DS"), QStringList{"DS 0.00"});
    const QString codigo = db::scalar(e.tx, "SELECT CODIGO FROM PROVENTOS WHERE CPROV = 'DS' AND NOME STARTING WITH "
                                            "'ADIANTAMENTO'")
                               .toString();
    EXPECT_EQ(e.mensagens.textos.filter("sem base"),
              QStringList{QStringLiteral("Evento %1 - ADIANTAMENTO DE 13º SALÁRIO (adiantamento do 13º salário) "
                                         "calculado sem base e gravado com 0,00: o vínculo não tem folha anterior a "
                                         "esta, que a forma 01 (remuneração do mês anterior) lê: escolha outra forma "
                                         "em Utilitários > Configurações, \"Décimo Terceiro (Adiantamento)\" ou "
                                         "digite o valor nesta folha.")
                              .arg(codigo)})
        << e.mensagens.textos.join('|').toStdString();

    // The rule of this month reads November, which the bond's base salary holds.
    e.tx.execute("UPDATE PARAMS_SYSTEM SET ADIANT_DECIMO = '02'");
    e.tx.execute("DELETE FROM FOLHA WHERE TIPOFOLHA = 'D'");
    e.mensagens.textos.clear();
    e.folhaDecimo("2026", "11", 'A', "ADIANTAMENTO", GetParam());
    EXPECT_EQ(e.linhas("0000001", "2026", "11", 'D').filter("DS"), QStringList{"DS 1500.00"});  // half of November
    EXPECT_TRUE(e.mensagens.textos.filter("sem base").isEmpty()) << e.mensagens.textos.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motores, MesesAnteriores,
                         ::testing::Values(calculation::Motor::Novo, calculation::Motor::Antigo));

} // namespace
