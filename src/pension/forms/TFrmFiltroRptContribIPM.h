#pragma once
// "Relação de Contribuição ao IPM": the report filter with nothing of its own but OK.

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace pension::forms {

class TFrmFiltroRptContribIPM : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptContribIPM(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    // Where the report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace pension::forms
