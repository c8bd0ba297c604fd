// "Imprimir" of the vacation register hands the record in front to the
// vacation documents' chooser.

#include "LeaveFormsSupport.h"

#include "leave/forms/TFrmFerias.h"
#include "platform/dataset/Dataset.h"

#include <QPushButton>

namespace {

using leave::forms::TFrmFerias;
using Registro = leave::reports::TFrmSelTipoRptFerias::Registro;

class TFrmFeriasImprimirTest : public leavetest::LeaveFormTest
{
};

TEST_F(TFrmFeriasImprimirTest, HandsTheCurrentRecordToTheChooser)
{
    leavetest::pessoa(tx(), 7, "MARIA DA SILVA");
    leavetest::vinculo(tx(), 1, "0000123", 7, "2019-03-10");
    leavetest::ferias(tx(), 5, "0000123", 7, "2021-03-10", "2022", "07", "N");
    dm.commitRetaining();
    auto* f = keep(new TFrmFerias(env(QStringLiteral("CE"), QStringLiteral("T2368801"))));
    std::vector<Registro> pedidos;
    f->abrirImpressao = [&pedidos](const Registro& r) { pedidos.push_back(r); };
    ASSERT_TRUE(f->dataset(0)->locate("CODIGO", 5));
    ASSERT_TRUE(f->BTNImprimir);
    EXPECT_EQ(f->BTNImprimir->text(), QStringLiteral("Imprimir"));
    grab(f, QStringLiteral("ferias_imprimir.png"));
    f->BTNImprimir->click();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].codigo, 5);
    EXPECT_EQ(pedidos[0].matricula, QStringLiteral("0000123"));
    EXPECT_EQ(pedidos[0].anoRef, QStringLiteral("2022"));
    EXPECT_EQ(pedidos[0].mesRef, QStringLiteral("07"));
    EXPECT_EQ(pedidos[0].tipoFolha, QStringLiteral("N"));
}

} // namespace
