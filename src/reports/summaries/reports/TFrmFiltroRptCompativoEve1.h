#pragma once
// "Relatório comparativo de eventos": one event of the bonds chosen in a later and
// an earlier competence, from PROCED_COMPARA_COMP, previewed by TRptComparaEve.
// The base's payroll type is hidden (the procedure reads the normal payrolls).

#include "platform/report/Layout.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;

namespace summaries::reports {

class TFrmFiltroRptCompativoEve1 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptCompativoEve1(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EANO_INI = nullptr;
    QComboBox* CBBMES_INI = nullptr;
    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;
    QLineEdit* EBanco = nullptr;

    // Where the report goes: by default its preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace summaries::reports
