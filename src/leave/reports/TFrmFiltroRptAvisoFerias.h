#pragma once
// "Aviso de Férias": the base filter's choices and the model; OK prints the
// model 1 notices of a payroll or the model 2 notices of the vacations
// starting in a month; "&Texto do Relatório" edits the model 2 body.

#include "leave/reports/FiltrosFerias.h"
#include "leave/reports/TRptAvisoFerias.h"
#include "ui/TFrmFiltroBase.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace leave::reports {

class TFrmFiltroRptAvisoFerias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptAvisoFerias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBModelo = nullptr;          // "Modelo 1", "Modelo 2"
    QPushButton* BTNTexto = nullptr;        // "&Texto do Relatório"
    QGroupBox* GBCompetencia = nullptr;

    MostrarRelatorio mostrarRelatorio;
    // Opens the model 2 text editor; by default modally over this form.
    std::function<void()> abrirTexto;

protected:
    void BTNOKClick() override;

private:
    void modeloMudou();
    // Model 1: the payroll type the vacations paid in the chosen competence are
    // paid in (the most common among them) becomes the chosen type.
    void tipoDasFerias();

    TRptAvisoFerias::Dados m_dados; // the model 1 notices shown (their pay items outlive the preview)
};

} // namespace leave::reports
