#pragma once
// "FÉRIAS", the synthetic vacation forecast (landscape): per organ, each
// active bond with its acquisition and enjoyment periods.

#include "platform/report/Report.h"

namespace leave::reports {

class TRptFeriasSintetico
{
public:
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace leave::reports
