#pragma once
// "Apropriações dos Funcionários": the appropriations per employee (a year laid
// out by month, TRptApropriacoesFunc) or analytic (one competence totalled per
// type, TRptAnaliticoApropriacoes). The month is asked only for the analytic
// kind; the payroll type is not asked.

#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace summaries::reports {

class TFrmFiltroApropriacoesFunc : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroApropriacoesFunc(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;

    // Where the report goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;

private:
    void tipoAlterado();
};

} // namespace summaries::reports
