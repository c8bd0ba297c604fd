#pragma once
// "FOLHA DE PAGAMENTO - POR VÍNCULO": the payroll of a competence employee by employee,
// grouped by organ and, inside it, by bond type (the group header shows the organ and the
// sector of the group's first row). It is the listing by sector's layout with its own
// rules: its employee heading, the reference column of its own variant, the employee's
// FGTS at the entity's rate under the totals, "RESUMO DO VÍNCULO" with the bond type's
// figures (INSS base without the proportional 13th, FGTS at the entity's rate, employer
// INSS and RAT held to four places, the INSS lines only for a base above zero), and
// "Pague-se" always beside the signatures. The summaries and lists count every bank.
//
// A run is listings::reports::ExecucaoFolhaSetor over options with `soVinculo` set.

#include "reports/listings/reports/TRptFolhaSetor.h"

namespace listings::reports {

class TRptFolhaVinculo
{
public:
    static QString titulo() { return QStringLiteral("FOLHA DE PAGAMENTO - POR VÍNCULO"); }

    // The listing's options from the filter's (grouped by organ and bond type).
    static OpcoesFolhaSetor opcoes(OpcoesFolhaSetor o)
    {
        o.soVinculo = true;
        o.porVinculo = false;
        return o;
    }
};

} // namespace listings::reports
