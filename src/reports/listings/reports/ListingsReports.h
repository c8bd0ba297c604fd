#pragma once
// The payroll listings' filters by the class names the main menu's commands use;
// the application registers each in its form registry.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace listings::reports {

struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

const std::vector<FiltroFormEntry>& filtroFormTable();

} // namespace listings::reports
