#pragma once
// "Relatório de previsão de férias": the base filter's selections, the year,
// month and bank, the model (synthetic or analytic) and whether the month and
// year are of the enjoyment or of the acquisition period.

#include "leave/reports/FiltrosFerias.h"
#include "leave/reports/PrevisaoFerias.h"
#include "ui/TFrmFiltroBase.h"

class QLineEdit;
class QRadioButton;

namespace leave::reports {

class TFrmFiltroRptPrevFerias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptPrevFerias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QRadioButton* RBSintetico = nullptr;
    QRadioButton* RBAnalitico = nullptr;
    QRadioButton* RBGozo = nullptr;
    QRadioButton* RBAquisitivo = nullptr;

    // The bond types, the selections (basic; with the advanced page only its
    // bank list) and the bank over VINCULOS_FUNCIONARIO VF.
    data::CondicaoFiltro selecao() const;

    MostrarRelatorio mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace leave::reports
