#pragma once
// The payslip forms the application registers by the class names of its commands.

#include "registers/forms/RegisterForms.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

#include <vector>

namespace payslips::forms {

const std::vector<registers::forms::RegisterFormEntry>& payslipFormTable();

// The payslip filters built on the base report filter.
struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};
const std::vector<FiltroFormEntry>& payslipFiltroTable();

} // namespace payslips::forms
