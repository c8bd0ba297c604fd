#pragma once
// The vacation report filters the main menu opens, by the class names of its
// commands. The application builds the filter context and registers each.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

namespace leave::reports {

struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext, QWidget*)> make;
};

const std::vector<FiltroFormEntry>& filtroFormTable();

} // namespace leave::reports
