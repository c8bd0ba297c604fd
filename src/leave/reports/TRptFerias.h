#pragma once
// "ESTATÍSTICA DE FÉRIAS", the analytic vacation forecast: per posting and
// bond, the vacations on record, the acquisition periods still due and the
// leaves without vacation rights.

#include "platform/report/Report.h"

namespace leave::reports {

class TRptFerias
{
public:
    // Over the forecast rows with A_GOZAR and AFASTAMENTOS (preencherAGozar).
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace leave::reports
