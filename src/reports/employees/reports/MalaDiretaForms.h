#pragma once
// The mail-merge document filters by the class names the main menu's
// commands use (Relatórios > Outros > Malas Diretas do Word); the
// application registers each in its form registry.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace reports_employees {

struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

const std::vector<FiltroFormEntry>& filtroFormTable();

} // namespace reports_employees
