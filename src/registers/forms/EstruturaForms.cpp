#include "registers/forms/EstruturaForms.h"

#include "registers/EstruturaCadastros.h"
#include "registers/forms/TFrmSetores.h"

namespace registers::forms {

namespace {
namespace estrutura_forms_impl {

RegisterFormEntry simples(RegisterDescription (*describe)())
{
    return {describe().formClass,
            [describe](RegisterEnv env, QWidget* parent) -> QDialog* {
                return new TfrmCadastro(describe(), std::move(env), parent);
            }};
}

template <typename Form>
RegisterFormEntry comRegras(const char* formClass)
{
    return {QString::fromLatin1(formClass),
            [](RegisterEnv env, QWidget* parent) -> QDialog* { return new Form(std::move(env), parent); }};
}

} // namespace estrutura_forms_impl
} // namespace

using namespace estrutura_forms_impl;

const std::vector<RegisterFormEntry>& structureFormTable()
{
    static const std::vector<RegisterFormEntry> table = {
        simples(&descricaoDepartamento),
        simples(&descricaoDistrito),
        simples(&descricaoSindicato),
        simples(&descricaoCurso),
        simples(&descricaoEspecializacao),
        simples(&descricaoHorariosTrabalho),
        comRegras<TFrmSetores>("TFrmSetores"),
    };
    return table;
}

} // namespace registers::forms
