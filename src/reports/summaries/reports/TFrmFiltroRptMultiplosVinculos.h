#pragma once
// "Relatório de funcionários com múltiplos vínculos": the competence, payroll
// type, bond types, selections and bank of the listing of persons paid under
// several registrations (TRptMultiplosVinculos).

#include "platform/report/Layout.h"
#include "reports/summaries/MultiplosVinculos.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace summaries::reports {

class TFrmFiltroRptMultiplosVinculos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptMultiplosVinculos(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;

    ParametrosMultiplosVinculos parametros() const;

    // Where the report goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace summaries::reports
