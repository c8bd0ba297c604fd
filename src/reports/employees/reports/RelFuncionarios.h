#pragma once
// The analytic and synthetic employee reports over the employee selection:
// the analytic one prints a person block per run of rows of one person and a
// bond block per row (with the court panel when asked), the synthetic one a
// line per bond. Rows are read forward from the database as the pages are
// laid out; the course and specialisation names are read once per run.

#include "data/FuncaoGeralLookups.h"
#include "data/SelecaoFuncionarios.h"
#include "data/reports/UMalaDireta.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"

#include <QHash>

#include <functional>

namespace reports_employees {

// The names of the courses and specialisations by id, read once per run.
struct NomesFormacao
{
    QHash<qint64, QString> cursos;
    QHash<qint64, QString> especializacoes;
    static NomesFormacao ler(const FuncaoGeral::DbCtx& c);
};

struct OpcoesAnalitico
{
    bool dadosTcm = false;     // print the court panel after each bond block
    QString operador;
    qint64 totalPessoas = 0;   // "Total de Funcionários: "
    NomesFormacao formacao;
};

struct OpcoesSintetico
{
    QString operador;
    // The header texts of the basic code filters ("code - name"); empty: no filter.
    QString forgao, fsetor, flotacao, fcargo, ffonte, fdepto;
};

// A statement's rows for the CSV export: each call runs it afresh and reads it
// forward, the columns in the statement's order. The transaction must outlive the export.
std::function<UMalaDireta::LinhasCSV()> fonteCsv(db::Transaction& tx, const data::ConsultaSelecao& consulta);
// A statement with its parameters bound, executed.
db::Query abrirConsulta(db::Transaction& tx, const data::ConsultaSelecao& consulta);

// The rows of the selection, read forward as the layout prints them.
report::DataSource linhasSelecao(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e);
// Whether the selection has any row.
bool selecaoTemLinhas(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e);
// The distinct persons of the bonds the same conditions select.
qint64 contarPessoasSelecao(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e);

report::Report definicaoAnalitico(const report::EntityInfo& entidade, const OpcoesAnalitico& o);
report::Report definicaoSintetico(const report::EntityInfo& entidade, const OpcoesSintetico& o);

// Laid out in full: the entity read again, the totals counted, the rows streamed.
report::Document documentoAnalitico(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e,
                                    bool dadosTcm, const QString& operador,
                                    report::PageStorage storage = report::PageStorage::Memory);
report::Document documentoSintetico(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e,
                                    const OpcoesSintetico& o, report::PageStorage storage = report::PageStorage::Memory);

} // namespace reports_employees
