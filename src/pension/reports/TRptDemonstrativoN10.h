#pragma once
// TRptDemonstrativoN10: "RELAÇÃO DOS SERVIDORES MUNICIPAIS E SEUS VENCIMENTOS",
// landscape letter, over pension::linhasN10 (read as the pages are laid out),
// with the demonstratives' frame (bond types padded to 35) and the total of
// the pay at the end.

#include "pension/reports/DemonstrativoFrame.h"

#include "platform/report/Report.h"

namespace pension::reports {

struct TRptDemonstrativoN10
{
    static report::Report definicao(CabecalhoDemonstrativo c);
};

} // namespace pension::reports
