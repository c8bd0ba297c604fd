#pragma once
// "Ficha de Frequência", model 1: one page per selected bond with its
// identification and the grid of the days of one month, weekends named and
// holidays described, signed by hand.

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Layout.h"
#include "reports/employees/frequencia/Feriados.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>

class QCheckBox;

namespace reports_employees {

struct OpcoesFreqIndv
{
    data::FiltroBaseEscolhas base; // bond types, basic codes or advanced lists
    QString banco;                 // basic bank code
    int ano = 0;
    int mes = 0;                   // 1..12
    bool compAtual = false;        // bonds paid in the chosen month, else in the month before
    bool turnoUnico = false;
    bool feriado = false;          // single shift: mark holidays
};

// The operator's message when the month or the year cannot make a sheet; empty when they can.
QString validarMesAnoFrequencia(const QString& ano, const QString& mes);
// The bonds of the sheet, ordered by name.
data::ConsultaSelecao consultaFreqIndv(const OpcoesFreqIndv& o);
report::Report definicaoFreqIndv(const data::EntidadeEmUso& entidade, const OpcoesFreqIndv& o,
                                 const TabelaFeriados& feriados);
report::Document documentoFreqIndv(const FuncaoGeral::DbCtx& c, const OpcoesFreqIndv& o,
                                   report::PageStorage storage = report::PageStorage::Memory);

class TFrmFiltroRptFrequencia : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroRptFrequencia(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QCheckBox* CBTurnoUnico = nullptr;
    QCheckBox* CBCompAtual = nullptr;
    QCheckBox* cbFeriado = nullptr;
    QLineEdit* EBanco = nullptr;

    OpcoesFreqIndv opcoes() const;
    std::function<void(const report::Document&)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace reports_employees
