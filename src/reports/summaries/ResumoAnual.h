#pragma once
// The annual summary: a year of payroll added up per event, one line per year,
// event and category of the pay rows (credits, debits, net, the number of bonds
// and of rows), every month and, unless one is chosen, every payroll type of
// the year in the same line. Rows count only when their event counts in net pay
// and they carry an amount; a row whose sector, posting, organ, source or post
// has no register row counts in no line.

#include "data/FiltroBase.h"

#include <QString>

namespace summaries {

struct ParametrosResumoAnual
{
    // Year and payroll type optional; no bond type checked counts every type
    // (filtrarVinculos false); the codes or the advanced lists.
    data::FiltroBaseEscolhas escolhas;
    QString banco; // the bond's bank as typed; empty: any (the advanced bank list when advanced)
};

// QTDE_VINC, TOTAL_PROVENTOS, TOTAL_DESPESAS, TOTAL_LIQUIDO, QTDE, NPROV, ANO_REF,
// CD_PROVENTO, TIPO, CPROV, ordered as grouped: year, event kind, event order,
// name, code, category.
data::CondicaoFiltro consultaResumoAnual(const ParametrosResumoAnual& p);

} // namespace summaries
