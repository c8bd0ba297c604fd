// The months of service of an admission on the 31st through both engines on a
// new installation's shipped events: admitted 31/01/2026, dismissed without
// cause on 14/03/2026 with the notice worked. The first month of service runs
// from 31/01 to 28/02 (February lacks the 31st), the second from 01/03, of
// which 14 days are served: one twelfth of proportional vacation, not two.

#include "RescisaoProjecaoCasos.h"

namespace rescisao_meses_servico {

using rescisao_projecao::calcularRescisao;
using rescisao_projecao::InstalacaoNova;
using rescisao_projecao::LinhasDoMes;

class RescisaoMesesServico : public ::testing::TestWithParam<const char*>
{
protected:
    InstalacaoNova e;
};

TEST_P(RescisaoMesesServico, AdmissionOnThe31stCountsTheFirstMonthTo28February)
{
    ASSERT_TRUE(calcularRescisao(e, {"2400", "2026-01-31", "2026-03-14", "2", "1"}, GetParam()))
        << e.mensagens.textos.join('|').toStdString();
    // Balance of 14 days, the thirteenth of February alone (15 days or more),
    // one twelfth of vacation and its third; INSS 7,5% of 1.120,00 and of
    // 200,00; no notice, so nothing projected (no AV, DI, FI).
    EXPECT_EQ(e.linhas("0000001", "2026", "03", 'N'),
              (QStringList{"SB 1120.00", "FP 200.00", "TP 66.67", "DP 200.00", "IN 84.00", "ID 15.00", "RD 0.00"}));
    const LinhasDoMes l{e, "2026", "03"};
    EXPECT_EQ(l.quantidade("SB"), "14");
    EXPECT_EQ(l.quantidade("DP"), "1");
    EXPECT_EQ(l.quantidade("FP"), "1");
}

INSTANTIATE_TEST_SUITE_P(Motores, RescisaoMesesServico, ::testing::Values("S", "N"));

} // namespace rescisao_meses_servico
