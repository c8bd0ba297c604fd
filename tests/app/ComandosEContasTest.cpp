// The two commands that open the e-Contas form: "Inconsistências" opens it for the critique
// only, "EContas" for the generation.

#include "app/CommandTable.h"

#include <gtest/gtest.h>

namespace comandos_econtas_test {

TEST(ComandosEContas, InconsistenciasAbreSoACritica)
{
    const app::Command* critica = nullptr;
    const app::Command* geracao = nullptr;
    for (const app::Command& c : app::tabelaComandos()) {
        if (c.codigo == QLatin1String("H856948D"))
            critica = &c;
        if (c.codigo == QLatin1String("U000039S"))
            geracao = &c;
    }
    ASSERT_NE(critica, nullptr);
    ASSERT_NE(geracao, nullptr);
    EXPECT_EQ(critica->caminho.mid(critica->caminho.size() - 2), QStringList({"E-Contas", "Inconsistências"}));
    EXPECT_EQ(critica->formularios, QStringList({"TFRMGERARSIMPARA"}));
    EXPECT_EQ(critica->ajustes.value(QStringLiteral("so_relatorio")), QStringLiteral("S"));
    EXPECT_EQ(geracao->formularios, QStringList({"TFRMGERARSIMPARA"}));
    EXPECT_FALSE(geracao->ajustes.contains(QStringLiteral("so_relatorio")));
}

} // namespace comandos_econtas_test
