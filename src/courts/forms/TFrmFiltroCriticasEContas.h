#pragma once
// "Críticas do EContas": the bonds of a payroll whose court data are incomplete (or all of
// them) and their posts with a court classification, printed by the e-Contas critique report.

#include "courts/reports/TRptCriticasEContas.h"
#include "platform/report/Report.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace ui {
class CampoData;
}

namespace courts::forms {

struct FiltroCriticasEContas
{
    data::FiltroBaseEscolhas escolhas; // competence, payroll type, bond types, filters
    QString banco;                     // basic page's bank ("" none)
    std::optional<QDate> admissaoInicio, admissaoFim; // both or none
    bool preenchidos = false;          // "Preenchidos e não preenchidos"
};

// The bonds and the posts the critique lists.
std::vector<econtas::reports::VinculoCritica> vinculosCriticasEContas(const FuncaoGeral::DbCtx& c,
                                                                      const FiltroCriticasEContas& f);
std::vector<econtas::reports::CargoCritica> cargosCriticasEContas(const FuncaoGeral::DbCtx& c,
                                                                  const FiltroCriticasEContas& f);

class TFrmFiltroCriticasEContas : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroCriticasEContas(ui::FiltroBaseContext context, QWidget* parent = nullptr);
    ~TFrmFiltroCriticasEContas() override;

    QLineEdit* EBanco = nullptr;       // "Banco"
    ui::CampoData* deInicio = nullptr; // " Período de Admissão ": "Início"
    ui::CampoData* deFim = nullptr;    // "Fim"
    QCheckBox* CBPreenchidos = nullptr;

    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace courts::forms
