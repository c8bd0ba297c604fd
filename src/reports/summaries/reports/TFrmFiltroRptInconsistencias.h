#pragma once
// "Relatório de inconsistências da folha": checks every bond of the open
// competence and one payroll type against the inconsistency rules and previews
// the findings by organ, sector and bond. Of the base filter only the payroll
// type and the bond types (those that may not repeat for one person) show; its
// OK replaces the base's: no base check, no selection.

#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QProgressBar;

namespace summaries::reports {

class TFrmFiltroRptInconsistencias : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptInconsistencias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    // The competence of the last run (from the open competence).
    QString Ano;
    QString Mes;

    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;

    // Where the findings go: by default their preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // The statements of the last run.
    int comandosUltimaExecucao() const { return m_comandos; }

protected:
    void BTNOKClick() override;

private:
    int m_comandos = 0;
};

} // namespace summaries::reports
