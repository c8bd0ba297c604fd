#pragma once
// "Relatório de afastamentos": the base filter's bond types and selections,
// the leave type, the bank, three date ranges and the bond's state; OK
// previews "LICENÇAS", also when no leave matches.

#include "leave/RelatorioAfastamentos.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ui {
class CampoData;
}

namespace leave::reports {

class TFrmFiltroRptAfastamentos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptAfastamentos(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptAfastamentos() override;

    QComboBox* DBLkpTipoAfast = nullptr;     // "Tipo Afastamento": empty item, then the types
    QLineEdit* EBanco = nullptr;             // "Banco"
    ui::CampoData* DtLicencaIni = nullptr;   // " Período de Licença "
    ui::CampoData* DtLicencaFim = nullptr;
    ui::CampoData* DtInicioIni = nullptr;    // " Período do Início da Licença "
    ui::CampoData* DtInicioFim = nullptr;
    ui::CampoData* DtFimIni = nullptr;       // "Período do Fim da Licença "
    ui::CampoData* DtFimFim = nullptr;
    QRadioButton* RbSim = nullptr;           // " Ativo ? "
    QRadioButton* RbNao = nullptr;
    QRadioButton* RbAmbos = nullptr;

    // The choices of this form's own controls.
    FiltroAfastamentos filtro() const;

    // Shows the finished report; by default the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace leave::reports
