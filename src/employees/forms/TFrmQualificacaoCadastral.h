#pragma once
// "Qualificação cadastral": writes the request file of a payroll month for the
// federal cadastral qualification and reads its answer into the inconsistency
// report (by CPF). The findings add up while the form is open.

#include "employees/QualificacaoCadastral.h"
#include "registers/forms/TfrmCadastro.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace report {
class Document;
}

namespace employees::forms {

class TFrmQualificacaoCadastral : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmQualificacaoCadastral(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    QLineEdit* edAno = nullptr;          // "Ano"
    QComboBox* cbMes = nullptr;          // "Mês"
    QLineEdit* edCaminho = nullptr;      // "Caminho"
    QProgressBar* Progresso = nullptr;
    QPushButton* BTNOK = nullptr;        // "&OK"
    QPushButton* BTNImportar = nullptr;  // "&Importar Retorno"

    const std::vector<InconsistenciaCadastral>& achados() const { return m_achados; }
    // Shows the report (tests replace it; default: the preview window).
    std::function<void(const report::Document&)> mostrarRelatorio;

    void BTNOKClick();
    void BTNImportarClick();

private:
    data::MessageSink& mensagens();

    registers::forms::RegisterEnv m_env;
    std::vector<InconsistenciaCadastral> m_achados;
    std::unique_ptr<data::MessageSink> m_ownSink;
};

} // namespace employees::forms
