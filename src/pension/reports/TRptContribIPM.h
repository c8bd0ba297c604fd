#pragma once
// "RELAÇÃO DE CONTRIBUIÇÃO AO IPM" (landscape): the entity block, one line per bond
// and the sums with the row count.

#include "pension/ContribuicaoIPM.h"
#include "platform/report/Definition.h"

namespace pension::reports {

struct TRptContribIPM
{
    // `competencia` as "MM/YYYY".
    static report::Report definicao(const ipm::Entidade& e, const QString& competencia);
};

} // namespace pension::reports
