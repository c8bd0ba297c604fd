#pragma once
// "Exportar informação para Instituto de Previdência Municipal": with "1 - SIPREV" the
// checked SIPREV files, in their fixed order, into the folder of the chosen file name (the
// installation root when none); otherwise the pension institute's CSV files.

#include "integration/Siprev.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace integration::forms {

class TFrmFiltroExportaDadosPM : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroExportaDadosPM(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QComboBox* CBBTipo = nullptr;
    QGroupBox* GBArquivos = nullptr;
    QListWidget* cbArquivos = nullptr;
    QLineEdit* feArquivo = nullptr;
    QPushButton* BtnArquivo = nullptr;
    QLabel* LProg = nullptr;
    QProgressBar* Gprog = nullptr;
    // " Tipo de Registro " (second system): "01 - Dados Segurado", "02 - Dados Dependentes",
    // "03 - Dados Arrecadação" (chosen when the form opens).
    QGroupBox* RgTipo = nullptr;
    QList<QRadioButton*> RgTipoItens;
    // " Modelo Arrecadação ": "01 - Simplificado" (chosen when the form opens), "02 - Analítico".
    QGroupBox* RGArrecadacao = nullptr;
    QList<QRadioButton*> RGArrecadacaoItens;

    // The save dialog of feArquivo (tests replace it); empty when cancelled.
    std::function<QString(const QString& atual)> escolherArquivo;
    // The CSV export of the second system, run by OK when "1 - SIPREV" is not selected.
    std::function<void(TFrmFiltroExportaDadosPM&)> exportarAgenda;
    // The files written by the last OK.
    QStringList gravados;

protected:
    void BTNOKClick() override;

private:
    void CBBTipoChange();
    // The second system's file of the chosen kind.
    void gerarAgenda();
};

} // namespace integration::forms
