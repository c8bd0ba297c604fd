#pragma once
// "Relatório de Empréstimos ao servidor": the base filter with the bank code;
// OK lists the loans still being paid of the chosen bonds.

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLineEdit;

namespace payroll::reports {

class TFrmFiltroRptEmprestimos : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptEmprestimos(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;
    // Shows the finished report; by default the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace payroll::reports
