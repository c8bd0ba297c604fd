#pragma once
// "Resumo Sintético": the synthetic summary by the chosen kind of unit, for one
// competence or (blank month) the whole year of a payroll type; previewed by
// TRptResumoSint, or by TRptResumoSint1 with gross and net only.

#include "platform/report/Layout.h"
#include "reports/summaries/ResumoSinteticoFiltro.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;

namespace summaries::reports {

class TFrmFiltroRptResSintetico : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptResSintetico(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBTIPO_RES = nullptr;
    QCheckBox* CBBrutoLiq = nullptr;
    QLineEdit* EBanco = nullptr;
    QLineEdit* EInformacoes = nullptr;

    // Where the report goes: by default its preview, brought to the front.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace summaries::reports
