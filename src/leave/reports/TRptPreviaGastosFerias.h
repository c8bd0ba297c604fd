#pragma once
// "PRÉVIA DE GASTOS COM FÉRIAS" (landscape): per organ and sector, the one
// third of vacation each bond whose acquisition year completes by the month
// would cost, from the vacation-base events of a payroll.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace leave::reports {

class TRptPreviaGastosFerias
{
public:
    // One row per bond of the payroll (`filtro`: over FOLHA F and
    // VINCULOS_FUNCIONARIO VF, with the competence) admitted in a month up to
    // `mes` of a year before `ano`: CD_ORGAO, NOME_ORGAO, CD_SETOR, NOME_SETOR,
    // NOME_FUNC, MATRICULA, VINCULO_NOME, CD_CARGO, CARGO_NOME, BASE_UT and
    // VALOR_UT = BASE_UT / 3.
    static report::DataSource linhas(const FuncaoGeral::DbCtx& c, const data::CondicaoFiltro& filtro, int mes, int ano);
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace leave::reports
