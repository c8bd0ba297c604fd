#pragma once
// "Ofícios de Contratações Temporárias": the temporary bonds of a month or of a four-month
// period, checked for what the letter needs, then printed as one letter per managing unit
// or handed to the CSV export as a list.

#include "courts/OficioTemporarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/report/Report.h"
#include "platform/textprint/TextDocument.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace courts::forms {

class TFrmFiltroRptOficioTemporarios : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptOficioTemporarios(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptOficioTemporarios() override;

    QRadioButton* RBMensal = nullptr;
    QRadioButton* RBQuad = nullptr;
    QLabel* LQuad = nullptr;
    QComboBox* CBBQuad = nullptr;
    QGroupBox* GbNumOficio = nullptr;
    QSpinBox* SeCont = nullptr;
    QLineEdit* ECharFixos = nullptr;
    QCheckBox* CBCSV = nullptr;

    // The lists handed to the CSV export, emptied at each run.
    ds::ClientDataset cdsCsvTempQuad;
    ds::ClientDataset cdsCsvMensal;

    // The controls of the letter's kind.
    void RBQuadClick();
    // The choices as they stand.
    oficio::OpcoesOficio opcoes() const;

    // Where the outputs go; by default the previews and the CSV export dialog.
    std::function<void(const textprint::TextDocument&)> mostrarTexto;
    std::function<void(const report::Document&)> mostrarDocumento;
    std::function<void(ds::ClientDataset&)> abrirCSV;

protected:
    void BTNOKClick() override;

private:
    void preencherCSV(const std::vector<oficio::LinhaOficio>& linhas);
};

} // namespace courts::forms
