#pragma once
// "Impostos": the filter of the reference-tables report. The operator types
// the year ("Ano do Exercício", four digits) and prints: the report of that
// year's tax tables is previewed.

#include "registers/forms/TfrmCadastro.h"

#include "platform/report/Report.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace registers::forms {

class TFrmFiltroRptTabelasImposto : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptTabelasImposto(RegisterEnv env, QWidget* parent = nullptr);
    ~TFrmFiltroRptTabelasImposto() override;

    QLineEdit* EAno = nullptr;           // "Ano do Exercício"
    QPushButton* BtnImprimir = nullptr;  // "&Imprimir"

    // Print: checks the year, reads the tables and shows the report. False
    // when nothing was shown (no year, a short year, a failed statement).
    bool BtnImprimirClick();

    // Shows the finished report; by default the preview window.
    std::function<void(const report::Document&)> mostrarRelatorio;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    data::MessageSink& mensagens();

    RegisterEnv m_env;
    std::unique_ptr<data::MessageSink> m_ownSink;
};

} // namespace registers::forms
