#pragma once
// "Ficha de Frequência", model 3: the active bonds of a unit, one line each
// with bond type and hours, followed by boxes the person in charge fills by
// hand (absences, extra hours, vacation, variable items); one page group per
// organ or per the chosen grouping.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "ui/IPermissionGate.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

namespace reports_employees {

// The menu row of the attendance sheets: model 3 asks its reading right too.
inline const QString kCodigoFichaFrequencia = QStringLiteral("R000004S");

struct AgrupamentoMod3
{
    QString codGroup;   // the group's columns, ";"-separated
    QString descGroup;  // "Agrupamento por:" text; empty: no band
    QString ordem;      // ORDER BY columns before the name
    QString tipoGroup;  // "1", "2" or empty
    QString tituloGrop1, campGrop1, tituloGrop2, campGrop2;
};

// The grouping of the combo's entry `indice` (0: none chosen, 1..13 the entries in order).
AgrupamentoMod3 agrupamentoMod3(int indice);
const QStringList& entradasAgrupamentoMod3(); // "", "1 - Órgão", ..., "13 - Lotação/Departamento"

struct OpcoesFichaFreq3
{
    data::FiltroBaseEscolhas base;
    int agrupamento = 0;
};

data::ConsultaSelecao consultaFichaFreq3(const OpcoesFichaFreq3& o);
report::Report definicaoFichaFreq3(const report::EntityInfo& entidade, const AgrupamentoMod3& g);
// nullopt when no bond is selected.
std::optional<report::Document> documentoFichaFreq3(const FuncaoGeral::DbCtx& c, const OpcoesFichaFreq3& o,
                                                    report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptFichaFrequenciaMod3 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    TFrmFiltroRptFichaFrequenciaMod3(ui::FiltroBaseContext context, ui::IPermissionGate* gate, QWidget* parent = nullptr);

    QComboBox* CBBAgrupar = nullptr;

    OpcoesFichaFreq3 opcoes() const;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;

private:
    ui::IPermissionGate* m_gate;
};

} // namespace reports_employees
