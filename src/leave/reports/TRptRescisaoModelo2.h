#pragma once
// The contract rescission term (TRCT) in three pages per rescission: the
// rescission term with its numbered fields and amounts, the homologation term
// and the discharge term. The pages print the record of leave::montarRegistroTRCT.

#include "data/MessageSink.h"
#include "leave/TermoRescisaoTRCT.h"
#include "leave/reports/FiltrosFerias.h"
#include "platform/report/Report.h"

#include <vector>

namespace leave::reports {

class TRptRescisaoModelo2
{
public:
    // One row per term, one column per field of the record.
    static report::DataSource linhas(const std::vector<RegistroTRCT>& registros);
    static report::Report definicao();

    // "Gerar TRCT" of the rescission register: reads the rescission's term and
    // hands it to `mostrar`; with nothing to print, the operator is told so and
    // nothing is shown. Events summed into an eighth place are told first.
    // Returns whether a term was shown. Database errors reach the caller.
    static bool gerar(db::Transaction& tx, const ParametrosTRCT& p, data::MessageSink& mensagens,
                      const MostrarRelatorio& mostrar);
};

} // namespace leave::reports
