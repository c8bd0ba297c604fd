#pragma once
// "Funcionários com salário líquido negativo": the bonds of one payroll whose net
// pay is below zero, as a text listing previewed on the text canvas.

#include "platform/textprint/TextDocument.h"
#include "reports/summaries/LiquidoNegativo.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QButtonGroup;
class QRadioButton;

namespace summaries::reports {

class TFrmFiltroRptFuncNegativos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFuncNegativos(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QComboBox* CBBNIVEL = nullptr;
    QButtonGroup* RBGConta = nullptr; // ids 0 "Sim", 1 "Não", 2 "Ambos"

    // The choices as the controls stand.
    ParametrosNegativos parametros() const;

    // Where the listing goes: by default its preview.
    std::function<void(const textprint::TextDocument&)> mostrarListagem;

protected:
    void BTNOKClick() override;
};

} // namespace summaries::reports
