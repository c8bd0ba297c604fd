#pragma once
// "Resumos Analítico": the filter of the annual summary (TRptResAnual): the year
// and the payroll type, both optional, the bank, the bond types (none checked:
// every type), the base form's selections, and "Filtros" to print the chosen
// selections under the totals.

#include "platform/report/Layout.h"
#include "reports/summaries/ResumoAnual.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace summaries::reports {

class TFrmFiltroRptResAnual : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptResAnual(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QCheckBox* CBFiltros = nullptr;

    // The choices as the controls stand.
    ParametrosResumoAnual parametros() const;
    // The text after "Tipo de folha:": "Todos" when no item of the type combo is selected.
    QString textoTipoFolha() const;

    // Where the report goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace summaries::reports
