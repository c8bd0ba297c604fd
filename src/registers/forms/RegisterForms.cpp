#include "registers/forms/RegisterForms.h"

#include "registers/CadastrosSimples.h"
#include "registers/forms/TFrmNiveisSalariais.h"
#include "registers/forms/TfCargos.h"
#include "registers/forms/TFrmVinculos.h"
#include "registers/forms/TfProventos.h"
#include "registers/forms/TfSalario.h"
#include "registers/forms/TfrmTotalizadores.h"
#include "registers/forms/TFrmImportaeventosLayout.h"
#include "registers/forms/TFrmLayoutsEventos.h"
#include "registers/forms/TfrmEventoUsuario.h"

namespace registers::forms {

namespace {

// A register described completely by its table.
RegisterFormEntry plain(RegisterDescription (*describe)())
{
    return {describe().formClass,
            [describe](RegisterEnv env, QWidget* parent) -> QDialog* {
                return new TfrmCadastro(describe(), std::move(env), parent);
            }};
}

// A register with rules of its own.
template <typename Form>
RegisterFormEntry derived(const char* formClass)
{
    return {QString::fromLatin1(formClass),
            [](RegisterEnv env, QWidget* parent) -> QDialog* { return new Form(std::move(env), parent); }};
}

} // namespace

const std::vector<RegisterFormEntry>& registerFormTable()
{
    static const std::vector<RegisterFormEntry> table = {
        plain(&descricaoCarreira),
        plain(&descricaoClasses),
        plain(&descricaoNivelFuncional),
        derived<TfSalario>("TfSalario"),
        derived<TfrmTotalizadores>("TfrmTotalizadores"),
        derived<TFrmLayoutsEventos>("TFrmLayoutsEventos"),
        derived<TFrmImportaeventosLayout>("TFrmImportaeventosLayout"),
        derived<TfCargos>("TfCargos"),
        derived<TFrmVinculos>("TFrmVinculos"),
        derived<TfProventos>("TfProventos"),
        derived<TfrmEventoUsuario>("TfrmEventoUsuario"),
        derived<TFrmNiveisSalariais>("TFrmNiveisSalariais"),
    };
    return table;
}

} // namespace registers::forms
