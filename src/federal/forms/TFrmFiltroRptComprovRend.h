#pragma once
// "Comprovante de rendimentos": the year, the bank, the bond types and the base
// form's selections of the yearly income statements (TRptCompRend), read from
// DADOS_IRRF for the persons and months with pay rows under the filter.

#include "federal/ComprovanteRendimentos.h"
#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace federal::forms {

class TFrmFiltroRptComprovRend : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptComprovRend(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;

    ParametrosComprovanteRend parametros() const;

    // Where the statements go: by default their preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace federal::forms
