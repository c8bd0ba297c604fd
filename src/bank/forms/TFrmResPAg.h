#pragma once
// "Resumo do Pagamento": what a payment remittance wrote (the total paid and the number of
// bonds) and its one button, "Imprimir Relatório", which asks whether to print the payment
// report and closes the summary whatever the answer; its X and Esc close it too.

#include "bank/reports/TRptPagamento.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace ui {
class IQuestion;
}

namespace bank::forms {

class TFrmResPAg : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmResPAg(QWidget* parent = nullptr);

    QLabel* LValor = nullptr;
    QLabel* LQtde = nullptr;
    QPushButton* bsSkinButton1 = nullptr;

    // What the report prints: its options (the remittance form fills them) and its rows.
    reports::ParametrosPagamento parametros;
    // Lays the report out over the remittance's rows; set by the remittance form.
    std::function<report::Document(const reports::ParametrosPagamento&)> gerarRelatorio;
    // Shows the laid-out report; by default in the preview.
    std::function<void(const report::Document&)> mostrarDocumento;
    // Asks the question; null: a message box.
    ui::IQuestion* pergunta = nullptr;

    // "R$ 1.234,56" and the number of bonds.
    void mostrarTotais(sys::Currency total, qint64 vinculos);

    // "Imprimir Relatório".
    void bsSkinButton1Click();
};

} // namespace bank::forms
