#pragma once
// "Relatório de diárias": the per-diem data file (doc/diarias.csv), one line
// per selected person, post and organ with the act, dates, reason and values
// typed on the form, merged into the operator's template.

#include "reports/employees/reports/TFrmFiltroMalaDireta.h"

class QPlainTextEdit;

namespace ui {
class CampoData;
}

namespace reports_employees {

class TFrmFiltroRptDiarias : public TFrmFiltroMalaDireta
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptDiarias(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* edtNumportaria = nullptr;
    ui::CampoData* deDataportaria = nullptr;
    QPlainTextEdit* MemMOtivo = nullptr;
    ui::CampoData* DeDtaSaida = nullptr;
    ui::CampoData* DeDtaRetorno = nullptr;
    QLineEdit* ceValordiaria = nullptr;
    QLineEdit* CeValorTotal = nullptr;

    // The total from the dates and the daily value, when they allow it.
    void CalculaTotal();
    EscolhaDiarias escolha() const;

protected:
    void BTNOKClick() override;

private:
    sys::Currency valor(const QLineEdit* campo) const;
};

} // namespace reports_employees
