// The openers of the payroll reports that no menu entry reaches: the central filter's
// payslip models 1 to 5, its GPS by sector, its employees-and-salaries opener and the listing by bond are registered by name, and each
// asks the read right of its own code before it opens anything.

#include "MainWindowFixture.h"

#include "app/CommandTable.h"
#include "app/FolhaCentralApp.h"
#include "app/FolhaVinculoApp.h"
#include "app/FormRegistry.h"

#include <stdexcept>

namespace abridores_folha_test {

using namespace app_test;

struct AbridoresFolhaTest : MainWindowFixture {
    int aberturas = 0;
};

TEST_F(AbridoresFolhaTest, EachOpenerAsksTheReadRightOfItsOwnCode)
{
    // Building a filter's context is the first thing an opener does once the right is held.
    app::registrarFolhaCentral(registro, [this](const app::FormRequest&) -> listings::reports::FolhaCentralContext {
        ++aberturas;
        throw std::runtime_error("aberto");
    });
    app::registrarFolhaVinculo(registro, [this](const app::FormRequest&) -> ui::FiltroBaseContext {
        ++aberturas;
        throw std::runtime_error("aberto");
    });
    const std::pair<const char*, const char*> casos[] = {
        {"TfFolha.ContraChequeModelo1", "R000018S"}, {"TfFolha.ContraChequeModelo2", "R000019S"},
        {"TfFolha.ContraChequeModelo3", "R000019S"}, {"TfFolha.ContraChequeModelo4", "R000019S"},
        {"TfFolha.ContraChequeModelo5", "R000019S"}, {"TfFolha.GPSPorSetor", "R000014S"},
        {"TfFolha.FuncionariosSalarios", "R000011S"},
        {"TfFolha.ProVnculo1Click", "R000063S"},
    };
    const app::Command comando;
    for (const auto& [acao, codigo] : casos) {
        SCOPED_TRACE(acao);
        const app::CommandAction* a = registro.acao(QString::fromLatin1(acao));
        ASSERT_NE(a, nullptr);
        const app::FormRequest r{*janela, sessao, comando, QString()};
        // Every right of the code but reading it: refused with the gate's message, nothing opened.
        direitos.concederTudo(QStringLiteral("MARIA"), QString::fromLatin1(codigo));
        direitos.definir(QStringLiteral("MARIA"), QString::fromLatin1(codigo), QStringLiteral("LER"),
                         app::RightFlag::Refused);
        sink.limpar();
        aberturas = 0;
        (*a)(r);
        EXPECT_EQ(aberturas, 0);
        EXPECT_EQ(sink.todas(), QStringList{QStringLiteral("Não tem permissão de leitura para este formulário")});
        // Reading granted: the filter is built.
        direitos.definir(QStringLiteral("MARIA"), QString::fromLatin1(codigo), QStringLiteral("LER"),
                         app::RightFlag::Granted);
        EXPECT_THROW((*a)(r), std::runtime_error);
        EXPECT_EQ(aberturas, 1);
        // Left refused for the next opener of the same code.
        direitos.definir(QStringLiteral("MARIA"), QString::fromLatin1(codigo), QStringLiteral("LER"),
                         app::RightFlag::Refused);
    }
    EXPECT_EQ(sessao.codigoform, QStringLiteral("R000063S"));
}

} // namespace abridores_folha_test
