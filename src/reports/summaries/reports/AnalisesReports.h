#pragma once
// The filters of the payroll analyses (inconsistency checks, charts) and of the
// analytic summaries ("Resumo Geral") by the class
// names the main menu's commands use; the application registers each in its form
// registry.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace summaries::reports {

struct AnaliseFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

const std::vector<AnaliseFormEntry>& analisesFormTable();

} // namespace summaries::reports
