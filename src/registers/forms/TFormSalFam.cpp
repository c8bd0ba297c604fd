#include "registers/forms/TFormSalFam.h"

#include "registers/TabelasImpostos.h"

namespace registers::forms {

TFormSalFam::TFormSalFam(RegisterEnv env, QWidget* parent)
    : TfrmTabelaVigencia(descricaoSalFam(), std::move(env), parent)
{
    // The key is given by the database on insert.
    chaveDoBanco(0, QStringLiteral("CODIGO"));
}

void TFormSalFam::BTNnovoClick()
{
    run([this] { novaLinhaVigencia(); });
}

void TFormSalFam::BTNSalvarClick()
{
    run([this] {
        salvarLinha({QStringLiteral("MINIMO"), QStringLiteral("MAXIMO"), QStringLiteral("MES_VIRG"),
                     QStringLiteral("ANO_VIRG"), QStringLiteral("VALOR"), QStringLiteral("IDADE_MAX")});
    });
}

} // namespace registers::forms
