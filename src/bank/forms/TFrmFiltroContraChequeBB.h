#pragma once
// "Contracheque BB": the base filter's competence, bond types and filters, the generation data and
// the file; OK writes the Banco do Brasil payslip file of the selected bonds paid into a Banco do
// Brasil account.

#include "bank/UContraChequeBB.h"
#include "bank/forms/GeracaoContraChequeBB.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

class TFrmFiltroContraChequeBB : public ui::TFrmFiltroBase, public ControlesGeracaoCC
{
    Q_OBJECT

public:
    explicit TFrmFiltroContraChequeBB(ui::FiltroBaseContext context, QWidget* parent = nullptr);


    std::function<QString(const QString& proposto)> escolherArquivo;
    std::function<void()> escolherConta;
    textfile::Output::Rename renomear;

    void BtnProcurarClick();

protected:
    void BTNOKClick() override;

private:
    bool m_rodando = false;
};

} // namespace bank::forms
