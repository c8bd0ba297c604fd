#pragma once
// "Recibo de pensão alimentícia": the alimony-receipt data file (doc/rpa.csv),
// one line per pay row of the chosen event and alimony dependant (type "03")
// of the row's person, merged into the operator's template.

#include "reports/employees/reports/TFrmFiltroMalaDireta.h"

class QLabel;

namespace reports_employees {

class TfrmFiltroRptReciboPensao : public TFrmFiltroMalaDireta
{
    Q_OBJECT

public:
    explicit TfrmFiltroRptReciboPensao(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EEve = nullptr;
    QLabel* LEve = nullptr;

    EscolhaRecibo escolha() const;
    // The event's name as the code changes.
    void EEveChange();

protected:
    void BTNOKClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace reports_employees
