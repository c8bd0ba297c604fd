#pragma once
// "Relatório de previsão de gastos com férias": the payroll, bond types,
// selections and bank; OK previews the one third of vacation per bond.

#include "leave/reports/FiltrosFerias.h"
#include "ui/TFrmFiltroBase.h"

class QLineEdit;

namespace leave::reports {

class TFrmFiltroPrevisaoGastosFerias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroPrevisaoGastosFerias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    MostrarRelatorio mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace leave::reports
