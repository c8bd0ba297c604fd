#pragma once
// "Contratos": the employment-contract data file (doc/contrato.csv) of the
// selected bonds with a remuneration in the chosen competence, optionally
// admitted in a period, merged into the operator's template.

#include "reports/employees/reports/TFrmFiltroMalaDireta.h"

namespace ui {
class CampoData;
}

namespace reports_employees {

class TFrmFiltroRptContratoWord : public TFrmFiltroMalaDireta
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptContratoWord(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* DEINIADM = nullptr;
    ui::CampoData* DEFIMADM = nullptr;

    EscolhaContrato escolha() const;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
