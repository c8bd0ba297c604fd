#include "leave/forms/LeaveForms.h"

#include "leave/forms/TFrmAfast.h"
#include "leave/forms/TFrmFerias.h"
#include "leave/forms/TFrmRescisao.h"
#include "leave/forms/TFrmTipoAfast.h"

namespace leave::forms {

using registers::forms::RegisterEnv;
using registers::forms::RegisterFormEntry;

const std::vector<RegisterFormEntry>& leaveFormTable()
{
    static const std::vector<RegisterFormEntry> table = {
        {QStringLiteral("TFrmTipoAfast"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmTipoAfast(std::move(env), parent); }},
        {QStringLiteral("TFrmAfast"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmAfast(std::move(env), parent); }},
        {QStringLiteral("TFrmFerias"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmFerias(std::move(env), parent); }},
        {QStringLiteral("TFrmRescisao"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmRescisao(std::move(env), parent); }},
    };
    return table;
}

} // namespace leave::forms
