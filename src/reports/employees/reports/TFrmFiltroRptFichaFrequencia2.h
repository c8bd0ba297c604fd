#pragma once
// "Ficha de frequência individual", model 2: for every selected bond one line
// per day of a chosen date range, with three pairs of entry and exit cells and
// a signature cell; holidays can be written into the cells. The lines are made
// while the report prints, bond by bond, never held all at once.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "reports/employees/frequencia/Feriados.h"
#include "ui/TFrmFiltroBase.h"

#include <QDate>

#include <functional>

class QCheckBox;

namespace ui {
class CampoData;
}

namespace reports_employees {

struct OpcoesFichaFreq2
{
    data::FiltroBaseEscolhas base; // competence (year, month), bond types, selections
    QString banco;
    QString ordem;                 // "1".."4" (the ordering box's text)
    QDate inicio, fim;
    bool doisTurnos = false;       // layout only: the extra pair is hidden
    bool semQuebraComp = false;    // one page group per bond instead of per bond and month
    bool feriados = false;
};

// The operator's message for dates that cannot make a range; empty when they can.
QString validarDatasFichaFreq2(const QDate& inicio, bool inicioVazio, const QDate& fim, bool fimVazio);
data::ConsultaSelecao consultaFichaFreq2(const OpcoesFichaFreq2& o);
// "dd/mm/yy - sex": the day and the first three letters of its name.
QString dataPontoFichaFreq2(const QDate& d);
// The lines, one per bond and day, read from the bonds as the report asks for them.
// `bonds` must stay open until the layout ends.
report::DataSource linhasFichaFreq2(std::shared_ptr<db::Query> vinculos, const OpcoesFichaFreq2& o,
                                    std::shared_ptr<const TabelaFeriados> feriados, int vinculosEsperados = 0);
report::Report definicaoFichaFreq2(const data::EntidadeEmUso& entidade, const QByteArray& logo,
                                   const OpcoesFichaFreq2& o);
// Null document (nullopt) when no bond is selected.
std::optional<report::Document> documentoFichaFreq2(const FuncaoGeral::DbCtx& c, const OpcoesFichaFreq2& o,
                                                    report::PageStorage storage = report::PageStorage::Memory,
                                                    const report::Progress* progresso = nullptr);

class TFrmFiltroRptFichaFrequencia2 : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFichaFrequencia2(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    ui::CampoData* DeDtaInicio = nullptr;
    ui::CampoData* DeDtaFim = nullptr;
    QCheckBox* CbTurnos = nullptr;
    QCheckBox* CBQuebraComp = nullptr;
    QCheckBox* cbFeriados = nullptr;
    QLineEdit* EBanco = nullptr;

    OpcoesFichaFreq2 opcoes() const;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
