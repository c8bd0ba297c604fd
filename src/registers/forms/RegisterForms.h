#pragma once
// The register forms of this subsystem by the class names the main menu's
// commands use; the application registers each in its form registry.

#include "registers/forms/TfrmCadastro.h"

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace registers::forms {

struct RegisterFormEntry
{
    QString formClass;
    std::function<QDialog*(RegisterEnv env, QWidget* parent)> make;
};

const std::vector<RegisterFormEntry>& registerFormTable();

} // namespace registers::forms
