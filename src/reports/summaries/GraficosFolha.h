#pragma once
// The payroll charts of a competence and payroll type: one event bond by bond,
// gross pay by organ, or net pay by organ, each bar a label of at most 30
// characters and a value; the choices restrict the pay rows as codes, every value
// bound.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Chart.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace summaries {

enum class TipoGrafico { EventoPorFuncionario, BrutoPorOrgao, LiquidoPorOrgao };

struct ParametrosGrafico
{
    TipoGrafico tipo = TipoGrafico::EventoPorFuncionario;
    QString ano;
    QString mes;            // two characters
    QString tipoFolha;      // the payroll type's letter
    QString tipoFolhaTexto; // as the combo shows it
    QList<std::int64_t> vinculos;
    // The selections, each only when not empty (codes as typed); the budget unit
    // never restricts a chart.
    QString matricula, orgao, lotacao, cargo, departamento, setor, evento, fonte;
    QString eventoNome; // as the filter shows it
};

// A choice that cannot make a chart, with its message.
class GraficoRecusado : public std::runtime_error
{
public:
    explicit GraficoRecusado(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// The chart's one-line title.
QString tituloGrafico(const ParametrosGrafico& p);

// Runs the chart's statement and gives its bars (15 a page, red half-width bars with
// their values, "#,##0.00"). Raises GraficoRecusado for no event on the event chart
// ("Selecione um evento") and for no bond type.
report::ChartData dadosGrafico(const FuncaoGeral::DbCtx& c, const ParametrosGrafico& p);

} // namespace summaries
