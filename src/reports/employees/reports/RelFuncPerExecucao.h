#pragma once
// Running the customised employee report: the statement's rows copied into a
// typed in-memory dataset (texts cut to their sizes), the pay-event columns
// from one grouped read of the competence's pay rows, the field
// configurations' filter applied in memory; then the report's columns.

#include "reports/employees/reports/RelFuncPerConsulta.h"
#include "reports/employees/reports/RelFuncPerFiltros.h"

#include "data/reports/TRptPer.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/report/DataSource.h"

#include <functional>
#include <memory>

namespace reports::employees {

inline const QString kMsgSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");
inline const QString kMsgMatricula = QStringLiteral(
    "Para tirar esse relatório com essas informações é necessário selecionar o campo matrícula.");
inline const QString kMsgCompetencia = QStringLiteral(
    "Para tirar esse relatório com essas informações é necessário preencher os campos ano , mês e tipo de folha.");

// The report dataset: its rows are filled all at once.
class CdsRelatorio : public ds::ClientDataset
{
    Q_OBJECT
public:
    using ds::ClientDataset::ClientDataset;
    using ds::Dataset::replaceRows;
};

struct ExecucaoRelFuncPer
{
    SelecaoRelFuncPer selecao;
    QList<CampoCatalogo> escolhidos;            // in chosen order
    QList<ConfiguracaoCampo> configuracoes;
    bool filtrarPorSql = false;                 // the typed expression instead of the configurations
    QString filtroDigitado;
    // Called every few hundred rows with (rows done, rows in all); false cancels.
    std::function<bool(int, int)> progresso;
};

struct ResultadoRelFuncPer
{
    QString mensagem;                           // the run ended with this message
    bool cancelado = false;
    std::unique_ptr<CdsRelatorio> dados;        // the filtered rows
    int linhasLidas = 0;                        // rows of the statement
    int leiturasEventos = 0;                    // statements that read event values (0 or 1)
    Consulta consulta;
    QString expressao;                          // the filter applied
    FiltrosCarregados filtros;
};

// The event value of one bond's pay rows: credits when TIPOPROV is "P", else debits.
sys::Currency valorEvento(const QString& tipoProv, sys::Currency pro, sys::Currency dsp);

// Runs the report's statement on `tx` (a statement the database refuses
// raises its db error for the caller's runner).
ResultadoRelFuncPer executarRelFuncPer(db::Transaction& tx, const ExecucaoRelFuncPer& e);

// The report's columns: each chosen field in chosen order, a size row's width
// given to its own field.
QList<data::reports::ColunaRptPer> colunasRelatorio(const QList<CampoCatalogo>& escolhidos,
                                                    const FiltrosCarregados& filtros);
// The dataset's rows as report rows.
report::DataSource linhasRelatorio(const ds::Dataset& dados);

} // namespace reports::employees
