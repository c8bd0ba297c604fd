#pragma once
// The forms of dependants, family-allowance re-registration, court remuneration
// items and granted items, by the class names the main menu's commands and
// the registry use; the application registers each in its form registry.

#include "registers/forms/TfrmCadastro.h"

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace employees::forms {

// What the program hands a form beyond the register environment.
struct SessaoForm
{
    QString compAberta;   // the open competence, YYYYMM
    QString operador;     // the operator logged in
};

struct DependentesFormEntry
{
    QString formClass;
    std::function<QDialog*(registers::forms::RegisterEnv env, const SessaoForm& sessao, QWidget* parent)> make;
};

const std::vector<DependentesFormEntry>& dependentesFormTable();

} // namespace employees::forms
