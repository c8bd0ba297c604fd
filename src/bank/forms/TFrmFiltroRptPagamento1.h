#pragma once
// "Relatório de pagamento em banco": the payment report of any payroll and bank, without a
// file: the base filter, the bank code, the grouping, the payment date, the paying account to
// show in the authorization text and the columns to show.

#include "bank/reports/TRptPagamento.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmFiltroRptPagamento1 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptPagamento1(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* DEDataLanc = nullptr;
    QLineEdit* ECdBanco = nullptr;
    QGroupBox* RgGroup = nullptr;
    QButtonGroup* RgGroupItens = nullptr;
    QCheckBox* CBQuebra = nullptr;
    QCheckBox* CBFiltros = nullptr;
    QCheckBox* chbMostraCpf = nullptr;
    QCheckBox* chbMostraTpConta = nullptr;
    QCheckBox* CbCCFopag = nullptr;
    QLabel* LContaFopag = nullptr;
    QComboBox* DBLContaFopag = nullptr;

    // The report's options as the controls stand (the grouping field from `campo`).
    reports::ParametrosPagamento parametros(const QString& campo) const;

    // Shows the laid-out report; by default in the preview.
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;

private:
    void CbCCFopagClick();
    void carregarContas();
};

} // namespace bank::forms
