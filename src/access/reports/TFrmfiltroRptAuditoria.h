#pragma once
// The filter of the pay-row audit report: the competence, payroll type and
// registration (or person) of the base filter form, and the period of the
// changes. OK reads the audit log of the period with a progress bar, keeps the
// changes of the chosen payroll and shows "LOG DE ALTERAÇÕES".

#include "access/reports/AlteracoesFolha.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QProgressBar;

namespace ui {
class CampoData;
}

namespace acesso {

class TFrmfiltroRptAuditoria : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmfiltroRptAuditoria(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmfiltroRptAuditoria() override;

    ui::CampoData* deInicio = nullptr;   // "Início"
    ui::CampoData* deFim = nullptr;      // "Fim"
    QProgressBar* GProg = nullptr;
    QLabel* LProgresso = nullptr;

    // Every change of the period read by the last OK, before the choice of
    // payroll and registration.
    report::DataSource cdsRelatorio;

    // The filter of the chosen payroll and registration or person.
    AlteracoesFolha::Escolha filtro() const;

    // Shows the finished report; by default the preview window, where a double click on
    // a printed text (a value cut by its column, a long name) shows it whole
    // (mostrarTextoDoLog).
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

    // The memo window over the text clicked in the log's preview.
    static void mostrarTextoDoLog(const report::PlacedElement& texto);

protected:
    void BTNOKClick() override;

private:
    void ocultarFiltrosSemUso();
};

} // namespace acesso
