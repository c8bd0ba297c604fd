// The collective dismissal asks the payroll-changing rights before it opens.

#include "MainWindowFixture.h"

using app::RightFlag;
using namespace app_test;

namespace {

const QStringList kDesligamento = p({"&Movimentação", "Desligamento Coletivo"});

struct DesligamentoMenu : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        registrarFormsQueFecham(registro, {"TfrmDesligamento"}, aberturas);
    }
};

TEST_F(DesligamentoMenu, RefusedRightOpensNothingAndGrantedRightsOpenTheForm)
{
    direitos.definir("MARIA", "T236730", "INSERIR", RightFlag::Granted);
    direitos.definir("MARIA", "T236730", "EDITAR", RightFlag::Granted);
    direitos.definir("MARIA", "T236730", "EXCLUIR", RightFlag::Refused);
    janela->executarComando(kDesligamento);
    EXPECT_EQ(direitos.perguntas, p({"T236730:INSERIR", "T236730:EDITAR", "T236730:EXCLUIR"}));
    EXPECT_TRUE(aberturas.isEmpty());

    direitos.definir("MARIA", "T236730", "EXCLUIR", RightFlag::Granted);
    janela->executarComando(kDesligamento);
    ASSERT_EQ(aberturas.size(), 1);
    EXPECT_EQ(aberturas[0].classe, QStringLiteral("TfrmDesligamento"));
    EXPECT_EQ(aberturas[0].nomeform, QStringLiteral("DESLIGCOLETIVO"));
}

} // namespace
