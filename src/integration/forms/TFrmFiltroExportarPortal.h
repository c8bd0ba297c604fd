#pragma once
// "Portal do Servidor / Transparência": the portal register file of one competence and
// payroll type. OK refuses a run without a bond type, writes the whole file (nothing is
// left of it when the run fails) and reports the end.

#include "integration/ExportaPortal.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace integration::forms {

class TFrmFiltroExportarPortal : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroExportarPortal(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLabel* Label5 = nullptr;
    QLineEdit* ECaminho = nullptr;
    QPushButton* BtnCaminho = nullptr;
    QProgressBar* GProg = nullptr;
    QLabel* Lprog = nullptr;
    QCheckBox* CBParcFinal = nullptr;

    // The save dialog of ECaminho (tests replace it); the chosen name, empty when cancelled.
    std::function<QString(const QString& atual)> escolherArquivo;
    // The rename of the file into place (tests replace it); empty: the file system's.
    textfile::Output::Rename renomear;
    // The day of the run (tests fix it); invalid: today.
    QDate hoje;
    // The counts of the last run that went through.
    ResultadoPortal ultimo;

protected:
    void BTNOKClick() override;

private:
    void CBBTIPOFOLHAChange();
    void ECaminhoChange();
};

} // namespace integration::forms
