#pragma once
// "Recolhimento das Contribuições Previdenciárias": the contributions of one
// competence by paying body, as "Modelo 1" or "Modelo 2", after the source
// register's critiques. The Modelo 2 texts are kept between runs of the program.

#include "pension/RecolhimentoContribPrev.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class CampoData;
}

namespace pension::forms {

class TFrmFiltroRptRecolhimentoContribPrev : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptRecolhimentoContribPrev(ui::FiltroBaseContext context, QString operador, QWidget* parent = nullptr);

    QComboBox* CBBModelo = nullptr;
    QLabel* LDataRepasse = nullptr;
    ui::CampoData* DEDataRepasse = nullptr;
    QWidget* PnlModelo2 = nullptr;
    QLineEdit* ELeiMunicipal = nullptr;
    ui::CampoData* DEDataLeiMunicipal = nullptr;
    QLineEdit* EAtivos = nullptr;
    QLineEdit* EInativoPensionista = nullptr;
    QLineEdit* EContribPatronal = nullptr;
    QLineEdit* EContribCompEsp = nullptr;

    // Where a report goes; by default its preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;
    // The adjustment grid over the Modelo 2 rows; true when closed with OK.
    std::function<bool(std::vector<recolhimento::LinhaModelo2>&)> ajustar;

    // The Modelo 2 texts kept between runs (the remembered boxes' settings file).
    void restaurarTextos();
    void salvarTextos();

    void done(int r) override;

protected:
    void BTNOKClick() override;

private:
    void CBBModeloChange();
    QString m_operador;
};

} // namespace pension::forms
