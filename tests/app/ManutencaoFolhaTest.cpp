// The main window creates the payroll maintenance form by its class name on
// the payroll handed over, and answers for it while it is open.

#include "MainWindowFixture.h"

#include "app/FormRegistry.h"
#include "calculation/ManutencaoFolha.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace app_test;

namespace {

struct FormManutencao : QDialog, calculation::ManutencaoFolha
{
    calculation::FolhaManutencao f;
    bool flag = false;
    explicit FormManutencao(calculation::FolhaManutencao folha) : f(std::move(folha)) {}
    calculation::FolhaManutencao folha() const override { return f; }
    std::optional<std::int64_t> pessoaAtual() const override { return 7; }
    QString matriculaAtual() const override { return QStringLiteral("0000011"); }
    std::optional<std::int64_t> eventoAtual() const override { return std::nullopt; }
    bool ocupada() const override { return flag; }
    void setOcupada(bool on) override { flag = on; }
};

} // namespace

TEST_F(MainWindowFixture, MaintenanceFormIsCreatedByNameOnThePayrollAndAnsweredForWhileOpen)
{
    const calculation::FolhaManutencao folha{"2026", "03", "D", calculation::tdFinal};
    EXPECT_EQ(janela->manutencao(), nullptr);
    // Not registered yet: the operator is told, nothing opens.
    EXPECT_FALSE(janela->abrirManutencao(folha));
    EXPECT_EQ(sink.todas(), p({"Recurso ainda não disponível nesta versão."}));
    EXPECT_FALSE(janela->manutencaoAberta());

    registro.registrar(calculation::kClasseManutencao, [](const app::FormRequest& pedido) -> QDialog* {
        return pedido.folha ? new FormManutencao(*pedido.folha) : nullptr;
    });
    ASSERT_TRUE(janela->abrirManutencao(folha));
    calculation::ManutencaoFolha* aberta = janela->manutencao();
    ASSERT_NE(aberta, nullptr);
    EXPECT_EQ(aberta->folha(), folha);
    EXPECT_EQ(aberta->pessoaAtual(), 7);
    {
        calculation::Ocupada ocupada(aberta);
        EXPECT_TRUE(aberta->ocupada());
    }
    EXPECT_FALSE(aberta->ocupada());

    janela->pnPrincipal()->subWindowList().first()->close();
    EXPECT_EQ(janela->manutencao(), nullptr);
}
