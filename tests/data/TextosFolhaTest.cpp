// The texts the payroll listings print beside their figures.

#include "data/TextosFolha.h"

#include <gtest/gtest.h>

namespace {

TEST(TextosFolha, NotesBenefitsReasonsAndTheBondTypeBlock)
{
    EXPECT_EQ(data::notaAfastamento("03"), "LICENÇA INSS");
    EXPECT_EQ(data::notaAfastamento(" 17 "), "LICENÇA REMUNERADA");
    EXPECT_EQ(data::notaAfastamento("13"), "") << "a code without a note";

    EXPECT_EQ(data::textoTipoBeneficio(" 5"), "5-Aposentadoria compulsória") << "blanks removed";
    EXPECT_EQ(data::textoTipoBeneficio("09"), "9-Auxílio-reclusão") << "read as a number";
    EXPECT_EQ(data::textoTipoBeneficio("10"), "");
    EXPECT_EQ(data::textoTipoBeneficio(""), "");
    EXPECT_EQ(data::tiposBeneficio().size(), 9);

    EXPECT_EQ(data::textoMotivoDesligamento("11"), "11 - Rescisão sem justa causa por iniciativa do empregador.");
    EXPECT_EQ(data::textoMotivoDesligamento("99"), "");
    EXPECT_EQ(data::textoMotivoDesligamento(""), "");

    // Three to a line, each name cut and padded to 20.
    const QStringList linhas = data::linhasVinculos({{1, "CELETISTA"},
                                                    {2, "ESTATUTARIO EFETIVO DO QUADRO PERMANENTE"},
                                                    {3, "COMISSIONADO"},
                                                    {23, "TEMPORARIO"}});
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], QString(" 1-CELETISTA") + QString(11, ' ') + " 2-ESTATUTARIO EFETIVO " + " 3-COMISSIONADO"
                             + QString(8, ' '));
    EXPECT_EQ(linhas[1], QString(" 23-TEMPORARIO") + QString(10, ' '));
}

} // namespace
