#pragma once
// "Cálculo Atuarial": the eight tables of the own pension scheme's population for
// the actuary, written into the folder of the chosen file.

#include "pension/CalculoAtuarial.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pension::forms {

class TFrmFiltroCalculaAtuarial : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroCalculaAtuarial(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EPensionistas = nullptr;
    QLineEdit* EAposentados = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Procurar ..."
    QProgressBar* GProg = nullptr;
    QLabel* LProg = nullptr;

    // The open dialog of "Procurar ..." (tests replace it); its answer goes into ECaminho as it is.
    std::function<QString(const QString& atual)> escolherArquivo;
    // The last run's result.
    atuarial::Resultado resultado;

protected:
    void BTNOKClick() override;
};

} // namespace pension::forms
