// An unchanged payroll computed again, by either engine, stays as it was: a
// second calculation of each bond, a batch recalculation, and a closing that
// recomputes, reopened and closed again, change no pay row of the synthetic
// entity (whose event flags, like a real entity's, form no cycle).

#include "FolhaSintetica.h"

#include "data/FuncaoGeral.h"
#include "payroll/Fechamento.h"

#include <QTemporaryDir>

using namespace folhasintetica;

namespace {

// The rows that differ, "-" as they were and "+" as they are; empty when none.
std::string diferencas(const QStringList& antes, const QStringList& depois)
{
    QStringList r;
    for (const QString& l : antes)
        if (!depois.contains(l))
            r << QStringLiteral("- ") + l;
    for (const QString& l : depois)
        if (!antes.contains(l))
            r << QStringLiteral("+ ") + l;
    return r.join(u'\n').toStdString();
}

class RecalculoEstavelTest : public FolhaSintetica, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        calculosNovos = GetParam();
        FolhaSintetica::SetUp();
    }
};

TEST_P(RecalculoEstavelTest, ComputingAnUnchangedMonthAgainChangesNoRow)
{
    // Three bonds of the general regime with dependants earn a family allowance on a lower salary.
    payroll::FiltroRecalculo f;
    f.tipo = "N";
    f.escolhas.vinculos = {1, 2, 3, 4};
    const payroll::SelecaoRecalculo s = payroll::selecionarRecalculo(tx, f);
    ASSERT_EQ(int(s.vinculos.size()), vinculos);
    const payroll::FolhaRecalculo folhaN{"2024", "05", "N", calculation::tdNone};
    tx.execute("UPDATE FOLHA SET BASE_CALCULO = 1000 WHERE CPROV = 'SB' AND MATRICULA IN ('0000012', '0000013', '0000014')");
    calcular()(folhaN, s.vinculos, {});
    tx.commitRetaining();

    const QStringList calculada = folha();
    // The month has the rows whose bases feed each other when flagged so:
    // service bonus, overtime, family allowance and both taxes.
    for (const char* cprov : {"AE", "HE", "SF", "IN", "IR"})
        ASSERT_NE(escalar(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CPROV = '%1' AND "
                                         "COALESCE(VL_TOTAL_PRO, VL_TOTAL_DSP, 0) > 0")
                              .arg(QLatin1String(cprov))),
                  "0")
            << cprov;
    ASSERT_TRUE(sink.textos.isEmpty()) << sink.textos.join('\n').toStdString();

    // Each bond once more, one at a time, as the maintenance form's "Calcular" does.
    for (const payroll::VinculoRecalculo& v : s.vinculos)
        calcular()(folhaN, {v}, {});
    tx.commitRetaining();
    EXPECT_EQ(diferencas(calculada, folha()), "") << "second calculation";

    // The batch recalculation, twice.
    for (int vez = 1; vez <= 2; ++vez) {
        payroll::executarRecalculo(tx, folhaN, s.vinculos, calcular(), {});
        EXPECT_EQ(diferencas(calculada, folha()), "") << "batch recalculation " << vez;
    }

    // Closed with its recalculation, reopened, closed again.
    tx.execute("UPDATE PARAMS_SYSTEM SET CALC_FOL_FECHAMENTO = 'S'");
    tx.commitRetaining();
    QTemporaryDir temp;
    const payroll::ParametrosFechamento p{"2024", "05", "N", std::nullopt, false, temp.path()};
    for (int vez = 1; vez <= 2; ++vez) {
        const auto r = payroll::Fechamento(FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, p, calcular()).executar({});
        ASSERT_TRUE(r.fechada) << "closing " << vez;
        EXPECT_EQ(diferencas(calculada, folha()), "") << "closing " << vez;
        payroll::reabrirFolha(tx, "2024", "05", "N", std::nullopt);
        tx.commitRetaining();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, RecalculoEstavelTest, ::testing::Values("S", "N"));

} // namespace
