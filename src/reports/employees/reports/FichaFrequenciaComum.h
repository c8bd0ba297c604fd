#pragma once
// What the attendance sheets and the attendance bulletin share: the statement
// runner, the hand-fill box of the page foot, and hiding base controls a form
// does not use.

#include "data/FiltroBase.h"
#include "data/SelecaoFuncionarios.h"
#include "platform/db/Db.h"
#include "platform/report/Definition.h"

#include <vector>

class QWidget;

namespace reports_employees {

// Runs a statement with its bound values.
db::Query executarConsulta(db::Transaction& tx, const data::ConsultaSelecao& s);

// The hand-fill box: "Horas Extras", "Adic. Noturno", "Faltas" with their
// "Qtde." cells, "Observações" and "Ass. Responsável", `altura` mm high from `topo`.
void adicionarQuadroTotais(report::Band& b, double topo, double largura, double altura);

// The filter summary rows (TIPO, DESCRICAO) packed `colunas` to a line per TIPO.
report::DataSource resumoFiltroEmColunas(const std::vector<data::LinhaFiltro>& linhas, int colunas);
// Adds the summary on a new page before the report's summary: "Dados do Filtro",
// then each TIPO's heading over its descriptions, `colunas` to a line. `dados`
// (from resumoFiltroEmColunas) must outlive the layout.
void adicionarResumoFiltro(report::Report& r, const report::DataSource* dados, int colunas);

// Hides a control and the labels that name it as their buddy.
void ocultarComRotulo(QWidget* controle);

} // namespace reports_employees
