#pragma once
// "Relatório de Diárias": the base filter with the bank code, the order and
// the two options of the report (unit value, remarks).

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace payroll::reports {

class TFrmFiltroRptDiarias2 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptDiarias2(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    QCheckBox* CBValorUnit = nullptr;
    QCheckBox* CBObs = nullptr;
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace payroll::reports
