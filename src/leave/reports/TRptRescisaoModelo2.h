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
    // One row per term, one column per field of the record; fields 66.1, 66.2 ... as many as the
    // record with most periods of vacation due has (camposFeriasVencidas).
    static report::DataSource linhas(const std::vector<RegistroTRCT>& registros);
    // The fields of vacation due the terms of these records print: one for each period of the record
    // with most, and field 66.1 always.
    static int camposFeriasVencidas(const std::vector<RegistroTRCT>& registros);
    // The term with `periodosVencidos` fields of vacation due (at least one). Those the first sheet
    // does not hold go on continuation sheets after it, each with the form's heading and the
    // employer's and worker's identification.
    static report::Report definicao(int periodosVencidos = 1);

    // "Gerar TRCT" of the rescission register: reads the rescission's term and
    // hands it to `mostrar`; with nothing to print, the operator is told so and
    // nothing is shown. Events summed into an eighth place are told first.
    // Returns whether a term was shown. Database errors reach the caller.
    static bool gerar(db::Transaction& tx, const ParametrosTRCT& p, data::MessageSink& mensagens,
                      const MostrarRelatorio& mostrar);
};

} // namespace leave::reports
