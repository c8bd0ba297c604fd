#pragma once
// "Pasep fopag": the base filter reduced to the base year, the remittance, transfer code and
// payment date, and the file; OK writes the PASEP FOPAG file of the selected bonds paid in that
// year.

#include "bank/UPasepFop.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class CampoData;
}

namespace bank::forms {

// The outcome for the operator: the participants whose values would shift their lines, nobody
// selected, or the end of the run. False when nothing was written.
bool mostrarResultadoPasepFop(data::MessageSink& sink, const ResultadoPasepFop& r);

class TFrmFiltroPasepFopag : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroPasepFopag(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EcodRep = nullptr;
    QLineEdit* Erem = nullptr;
    ui::CampoData* deData = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnCaminho = nullptr;
    QProgressBar* GProg = nullptr;

    std::function<QString(const QString& proposto)> escolherArquivo;
    textfile::Output::Rename renomear;
    QDate hoje; // tests; invalid: today

    void BtnCaminhoClick();

protected:
    void BTNOKClick() override;
};

} // namespace bank::forms
