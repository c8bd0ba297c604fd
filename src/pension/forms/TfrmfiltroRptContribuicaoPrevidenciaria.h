#pragma once
// "Relação das Contribuições Previdenciárias": each bond's contribution base and
// contributions by organ and sector, one line per organ ("Por Órgão"), or the
// selection written to a CSV file ("Gerar CSV").

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pension::forms {

class TfrmfiltroRptContribuicaoPrevidenciaria : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TfrmfiltroRptContribuicaoPrevidenciaria(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QCheckBox* CBGeraCSV = nullptr;
    QCheckBox* CBTotalizador = nullptr; // "Por Órgão"
    QLineEdit* ECaminhoCSV = nullptr;
    QPushButton* btnProcurar = nullptr;
    QProgressBar* GProgresso = nullptr;

    // The save dialog of "Procurar" (tests replace it); empty when cancelled.
    std::function<QString(const QString& proposto)> escolherArquivo;
    // Where the report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace pension::forms
