#pragma once
// "Efetivação da consignação": the Banco do Brasil consignment contracts file answered with
// each contract marked effected ("00") or not ("H3") against the loan event's deductions in the
// normal payroll of the competence chosen in the base filter.

#include "loans/EfetivacaoConsigBB.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace loans::forms {

class TFrmFiltroEfetivConsig : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroEfetivConsig(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* feArquivoOrigem = nullptr;
    QPushButton* feArquivoOrigemBotao = nullptr;
    QLineEdit* feArquivoDestino = nullptr;
    QPushButton* feArquivoDestinoBotao = nullptr;
    QLineEdit* Eeve = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* GProg = nullptr;

    // The open and save dialogs (tests replace them): the chosen name, empty when cancelled.
    std::function<QString()> escolherOrigem;
    std::function<QString()> escolherDestino;

    const ResultadoEfetivacao& resultado() const { return m_resultado; }

protected:
    void BTNOKClick() override;

private:
    bool m_rodando = false;
    ResultadoEfetivacao m_resultado;
};

} // namespace loans::forms
