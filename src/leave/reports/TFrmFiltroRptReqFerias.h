#pragma once
// "Requerimento de férias": the base filter's choices, the bank, and the
// ranges of the start of the acquisition period and of the enjoyment; OK
// prints a request letter per vacation record that passes.

#include "leave/reports/FiltrosFerias.h"
#include "ui/TFrmFiltroBase.h"

class QLineEdit;

namespace ui {
class CampoData;
}

namespace leave::reports {

class TFrmFiltroRptReqFerias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptReqFerias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;       // "Banco"
    ui::CampoData* DtAquisIni = nullptr;
    ui::CampoData* DtAquisFim = nullptr;
    ui::CampoData* DtGozoIni = nullptr;
    ui::CampoData* DtGozoFim = nullptr;

    // The conditions of the choices over FERIAS FE and VINCULOS_FUNCIONARIO VF.
    data::CondicaoFiltro filtro() const;

    MostrarRelatorio mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace leave::reports
