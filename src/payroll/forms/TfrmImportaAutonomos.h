#pragma once
// "Importar Autônomos": reads the payments file, imports it line by line with
// the progress on the gauge, then shows the import report, or the error
// report when no line was imported.

#include "registers/forms/TfrmCadastro.h"
#include "platform/report/Report.h"
#include "ui/TFrmImportacaoBase.h"

#include <functional>

namespace payroll::forms {

class TfrmImportaAutonomos : public ui::TFrmImportacaoBase
{
    Q_OBJECT

public:
    explicit TfrmImportaAutonomos(registers::forms::RegisterEnv env, QWidget* parent = nullptr);

    // Shows a finished report; by default the preview window.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

public slots:
    void BtnOKClick() override;

private:
    data::MessageSink& mensagens();
    registers::forms::RegisterEnv m_env;
};

} // namespace payroll::forms
