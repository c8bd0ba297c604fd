#pragma once
// "Cadastro de Sindicatos": F3 while browsing opens the general search over
// unions; the chosen union becomes the list and is shown (Exibedados).

#include "registers/forms/EstruturaFormsSupport.h"

#include <functional>

namespace ui {
class TFormSearch;
}

namespace registers::forms {

class TFrmSind : public TfrmCadastro
{
    Q_OBJECT

public:
    explicit TFrmSind(RegisterEnv env, QWidget* parent = nullptr);

    // Drives the search dialog in place of showing it (tests).
    std::function<void(ui::TFormSearch&)> aoPesquisar;

public slots:
    void BTNLocalizarClick() override;
    // Shows the current union: its type and the name of its event.
    void Exibedados();
};

} // namespace registers::forms
