#pragma once
// "Recibo de férias": the payroll (year, month, type), the bond and whether to
// leave out the list of pay items; OK prints the bond's vacation receipt.

#include "leave/reports/FiltrosFerias.h"
#include "leave/reports/TRptReciboFerias.h"
#include "ui/TFrmFiltroBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace leave::reports {

class TFrmFiltroRptReciboFerias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptReciboFerias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EFunc = nullptr;          // "Funcionário (Use F2 para pesquisar)"
    QLabel* LFunc = nullptr;             // the bond's name
    QCheckBox* CBEventos = nullptr;      // "Não exibir demonstrativo de eventos"

    TRptReciboFerias::Escolha escolha() const;

    MostrarRelatorio mostrarRelatorio;

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrarNome();
};

} // namespace leave::reports
