#include "registers/forms/EstruturaForms.h"

#include "registers/EstruturaCadastros.h"
#include "registers/forms/TFEntidade.h"
#include "registers/forms/TFrmContasEntidade.h"
#include "registers/forms/TFrmFeriados.h"
#include "registers/forms/TFrmSetores.h"
#include "registers/forms/TFrmSubEntidades.h"
#include "registers/forms/TFrmUnidOrc.h"
#include "registers/forms/TfFonte.h"
#include "registers/forms/TfLotacao.h"
#include "registers/forms/TfOrgao.h"
#include "registers/forms/TfSetor.h"
#include "registers/forms/TfrmLotacoes.h"
#include "registers/forms/TfrmUnidadeGestora.h"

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
        // Reachable from no menu entry: the application knows it by name only.
        simples(&descricaoHorariosTrabalho),
        comRegras<TFEntidade>("TFEntidade"),
        comRegras<TfrmUnidadeGestora>("TfrmUnidadeGestora"),
        // Reachable from no menu entry: the application knows it by name only.
        comRegras<TFrmSubEntidades>("TFrmSubEntidades"),
        comRegras<TfOrgao>("TfOrgao"),
        comRegras<TFrmUnidOrc>("TFrmUnidOrc"),
        comRegras<TfFonte>("TfFonte"),
        comRegras<TFrmSetores>("TFrmSetores"),
        comRegras<TfSetor>("TfSetor"),
        comRegras<TfrmLotacoes>("TfrmLotacoes"),
        comRegras<TfLotacao>("TfLotacao"),
        comRegras<TFrmContasEntidade>("TFrmContasEntidade"),
        comRegras<TFrmFeriados>("TFrmFeriados"),
    };
    return table;
}

} // namespace registers::forms
