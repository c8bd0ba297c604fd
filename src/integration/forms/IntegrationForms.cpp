#include "integration/forms/IntegrationForms.h"

#include "integration/forms/TFrmFiltroExportaDadosPM.h"
#include "integration/forms/TFrmFiltroExportarPortal.h"

namespace integration::forms {

const std::vector<FiltroFormEntry>& integrationFiltroTable()
{
    static const std::vector<FiltroFormEntry> table = {
        {QStringLiteral("TFrmFiltroExportarPortal"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroExportarPortal(std::move(c), parent);
         }},
        {QStringLiteral("TFrmFiltroExportaDadosPM"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* {
             return new TFrmFiltroExportaDadosPM(std::move(c), parent);
         }},
    };
    return table;
}

} // namespace integration::forms
