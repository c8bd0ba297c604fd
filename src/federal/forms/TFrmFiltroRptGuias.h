#pragma once
// The filters of the payment guides:
//  - TFrmFiltroRptGPSFolha, "Emissão de GPS": the GPS of the general scheme;
//  - TFrmFiltroRptGPMFolha, "Emissão de GPM": the GPM of the own scheme;
//  - TFrmFiltroRptDarf, "DARF": the DARF of the withheld income tax.
// Each adds its own options to the base report filter; OK runs the guide's
// grouped statement and previews one page per guide.

#include "federal/Guias.h"

#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;

namespace ui {
class CampoData;
}

namespace federal::forms {

// What the GPS and GPM filters share: the entity, the grouping, the bank and "Exibir Filtros".
class TFrmFiltroRptGuia : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptGuia(ui::FiltroBaseContext context, bool gpm, QWidget* parent = nullptr);
    ~TFrmFiltroRptGuia() override;

    QComboBox* CBBEntidades = nullptr; // "Entidade": empty entry, then every entity
    QComboBox* CBBTIPO = nullptr;      // the grouping
    QLineEdit* EBanco = nullptr;       // "Banco"
    QCheckBox* cbExibirFiltros = nullptr;

    // Where the guides go; by default their preview.
    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    // The base checks, then the refusals of the guide's own choices; the parameters of the statement.
    ParametrosGuia parametros(ViewGuia view);
    // The statement run through the shared failure handling, its rows, and the options printed beside them.
    void emitir(const ParametrosGuia& p, bool gpm, bool decimo, const QByteArray& logo);
    QGridLayout* m_grade = nullptr;
};

class TFrmFiltroRptGPSFolha : public TFrmFiltroRptGuia
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptGPSFolha(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptGPSFolha() override;

protected:
    void BTNOKClick() override;
};

class TFrmFiltroRptGPMFolha : public TFrmFiltroRptGuia
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptGPMFolha(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptGPMFolha() override;

    QCheckBox* CBParcFinal = nullptr; // "Parcela Final ?", shown for the thirteenth-salary payroll
    ui::CampoData* deInicio = nullptr; // "Período de Admissão"
    ui::CampoData* deFim = nullptr;

    // PARAMS_SYSTEM.BASE_PMSS13 as read when the form opened.
    bool basePmss13() const { return m_basePmss13; }
    // The payroll type changed: "Parcela Final ?" shown and ticked for "D", hidden and unticked otherwise.
    void CBBTIPOFOLHAChange();

protected:
    void BTNOKClick() override;

private:
    bool m_basePmss13 = false;
};

class TFrmFiltroRptDarf : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptDarf(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroRptDarf() override;

    QLineEdit* EBanco = nullptr;

    std::function<void(const report::Report&, const report::DataSource&)> mostrarRelatorio;

protected:
    void BTNOKClick() override;
};

} // namespace federal::forms
