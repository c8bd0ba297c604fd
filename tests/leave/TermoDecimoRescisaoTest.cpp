// The rescission term and the TRCT of a rescission that pays the thirteenth in
// the month's payroll, through the real calculation (both engines): the term
// prints the month's and the thirteenth's INSS bases apart, each the base the
// calculation withheld its INSS on; the TRCT the month's and the thirteenth's
// INSS apart.

#include "../calculation/RescisaoComDecimoCaso.h"

#include "leave/TermoRescisao.h"
#include "leave/TermoRescisaoTRCT.h"

namespace termo_decimo_rescisao {

using rescisao_decimo_caso::Figuras;
using rescisao_decimo_caso::kMatricula;

class TermoDecimoRescisao : public ::testing::TestWithParam<calculation::Motor>
{
};

TEST_P(TermoDecimoRescisao, TheMonthsAndTheThirteenthsInssBasesApart)
{
    instalacao_nova::InstalacaoNova e;
    ASSERT_TRUE(rescisao_decimo_caso::calcular(e, GetParam())) << e.mensagens.textos.join('|').toStdString();
    const Figuras f;
    // What the payroll withheld, each on its own base.
    ASSERT_EQ(rescisao_decimo_caso::soma(e, "SB"), f.mes);
    ASSERT_EQ(rescisao_decimo_caso::soma(e, "DP") + rescisao_decimo_caso::soma(e, "DI"), f.decimo);
    ASSERT_EQ(rescisao_decimo_caso::soma(e, "IN"), f.inssMes);
    ASSERT_EQ(rescisao_decimo_caso::soma(e, "ID"), f.inssDecimo);

    FuncaoGeral::SqlEnv env;
    leave::AmbienteRescisao a{FuncaoGeral::DbCtx{e.tx, env}, {}, QStringLiteral("root"), &e.mensagens};
    leave::CalculoRescisao calculo(a, {});
    const leave::ExibicaoRescisao ex = calculo.exibir(kMatricula, "2027", "02");
    const leave::ItensTermo t = leave::itensTermo(ex.linhas, leave::lerConfiguracaoTermo(e.tx));
    EXPECT_EQ(t.salResc, f.mes);
    EXPECT_EQ(t.salResc13, f.decimo);

    leave::ParametrosTRCT p;
    p.matricula = kMatricula;
    p.ano = QStringLiteral("2027");
    p.mes = QStringLiteral("02");
    const std::optional<leave::LeituraTRCT> in = leave::lerTRCT(e.tx, p);
    ASSERT_TRUE(in.has_value());
    const leave::RegistroTRCT r = leave::montarRegistroTRCT(*in);
    EXPECT_EQ(r.preSoc, f.inssMes);
    EXPECT_EQ(r.inssDec, f.inssDecimo);
    EXPECT_EQ(r.decPro, f.dp);
    EXPECT_EQ(r.decProInd, f.di);
}

INSTANTIATE_TEST_SUITE_P(Motores, TermoDecimoRescisao,
                         ::testing::Values(calculation::Motor::Novo, calculation::Motor::Antigo));

} // namespace termo_decimo_rescisao
