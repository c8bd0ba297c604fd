#pragma once
// The four reports of the CESMA export: the critiques of organs without their CESMA unit
// and of posts without CESMA data, and the servants and posts exported. Page header
// "FOLHA DE PAGAMENTO" with the entity, its logo, the page count, date and hour; the
// entity's name at the foot.

#include "data/FuncaoGeralLookups.h"
#include "platform/report/Report.h"

namespace courts::cesma::reports {

// "INCONSISTÊNCIAS CESMA - ÓRGÃOS" over courts::cesma::orgaosSemUnidade.
struct TRptCriticasOrgaoIN51
{
    static report::Report definicao(const report::EntityInfo& entidade);
};
// "INCONSISTÊNCIAS CESMA - CARGOS" over courts::cesma::cargosSemDados.
struct TRptCriticasCargosIN51
{
    static report::Report definicao(const report::EntityInfo& entidade);
};
// "SERVIDORES EXPORTADOS CESMA IN51" over the servants statement.
struct TRptIN51ExportOrgao
{
    static report::Report definicao(const report::EntityInfo& entidade);
};
// "CARGOS EXPORTADOS CESMA IN51" over the posts statement.
struct TRptIN51ExportCargo
{
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace courts::cesma::reports
