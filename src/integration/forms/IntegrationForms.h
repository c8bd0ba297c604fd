#pragma once
// The integration subsystem's forms the application registers by the class names of their commands.

#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <vector>

namespace integration::forms {

struct FiltroFormEntry
{
    QString formClass;
    std::function<QDialog*(ui::FiltroBaseContext context, QWidget* parent)> make;
};

// "TFrmFiltroExportarPortal" (the portal file) and "TFrmFiltroExportaDadosPM" (the pension
// institute's files).
const std::vector<FiltroFormEntry>& integrationFiltroTable();

} // namespace integration::forms
