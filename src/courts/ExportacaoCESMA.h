#pragma once
// The CESMA files of the Maranhão audit court: the servants of a competence
// ("Servidores.CSV") and the posts with their CESMA data ("Cargos.CSV"), '|'-separated,
// accents folded, UTF-8 without byte-order mark, CR LF. Before writing, organs without a
// CESMA unit (servants) or posts without CESMA data (posts) stop the run.
//
// The servants are the union, without repetitions, of the bonds paid in the competence's
// normal payroll, the bonds on leave over the competence without normal pay, and the
// inactive bonds dismissed in the competence without normal pay; only organs with a CESMA
// unit count.

#include "data/ExportacaoTribunal.h"
#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/DataSource.h"
#include "platform/system/Currency.h"

#include <QString>

namespace courts::cesma {

enum class Situacao { Todos, Ativos, Inativos }; // "Ativos e Inativos", "Apenas Ativos", "Apenas Inativos"

struct OpcoesServidores
{
    data::FiltroBaseEscolhas escolhas; // year, month, bond types and filters
    Situacao situacao = Situacao::Todos;
};

// The pre-checks: organs without their CESMA unit, posts without CESMA data.
bool existemOrgaosSemUnidade(const FuncaoGeral::DbCtx& c);
bool existemCargosSemDados(const FuncaoGeral::DbCtx& c);

// The critique rows (CODIGO, NOME, NUM_ORGAO, UNIDADE 'Não informada'), only the organ
// numbered `numOrgao` when one is given.
report::DataSource orgaosSemUnidade(const FuncaoGeral::DbCtx& c, const QString& numOrgao);
// (CODIGO, NOME, ESPECIALIDADE, REQUISITO, CARGA_HORARIA, each 'Não informada'), only the post
// `cargo` when one is given.
report::DataSource cargosSemDados(const FuncaoGeral::DbCtx& c, const QString& cargo);

// The servants statement as a cursor (MATRICULA, CD_CARGO, CD_ORGAO, N_ORGAO,
// IDENTIFICADOR_UNIDADE, NOME_UNIDADE, DAT_ADMISS, CPF, NOME, ANO, MES, SAL_BRUTO, ATIVO),
// ordered by name. Raises data::FiltroBaseErro for choices that make no statement.
report::DataSource servidores(const FuncaoGeral::DbCtx& c, const OpcoesServidores& o);
// The posts statement (CODIGO_CARGO, CODIGO_CARGO_TCEMA, NOME and the CESMA columns), ordered
// by post name; only `cargo` when given.
report::DataSource cargos(const FuncaoGeral::DbCtx& c, const QString& cargo);

// The lines as written (before the accents are folded).
QString linhaServidor(const report::DataSource& d, int row);
QString linhaCargo(const report::DataSource& d, int row);
// The gross pay in its shortest form with a point: 1234.5, 0.
QString valorCurto(sys::Currency v);

// A whole line made ready for the file: accents folded.
QString prepararLinha(const QString& linha);

// The file's rows, in one all-or-nothing write through the court exports' run; returns the
// run's outcome. `vazio` is set when the statement gave no row (no file is made).
data::ResultadoExportacao gravarServidores(const FuncaoGeral::DbCtx& c, const OpcoesServidores& o, const QString& arquivo,
                                           data::AndamentoExportacao& andamento, bool* vazio);
data::ResultadoExportacao gravarCargos(const FuncaoGeral::DbCtx& c, const QString& cargo, const QString& arquivo,
                                       data::AndamentoExportacao& andamento, bool* vazio);

} // namespace courts::cesma
