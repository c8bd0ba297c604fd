#pragma once
// The reads that fill the item routines' inputs for a whole run: the
// registers once, and the pay rows of a competence (the competence, the two
// months before it and the rest of its year, every payroll type) for every
// bond at once. Each read is one prepared statement with bound values, so a
// run costs the same few statements for one bond or for fifty thousand.

#include "calculation/ItemContext.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

namespace calculation {

class CargaItens : public CargaContada
{
public:
    explicit CargaItens(db::Transaction& tx) : CargaContada(tx) {}

    // Settings, events, base pairs, salary levels with their CS percentages,
    // posts, the minimum wage in force, bonds, grants and pensioners.
    TabelasItens tabelas();
    // The pay rows of competence ano/mes: every row of the year `ano` and of
    // the two months before mes (which may fall in the year before), and the
    // rows of each bond's latest competence before those, of any payroll type
    // and of a regular one (two statements).
    FolhasItens folhas(const QString& ano, const QString& mes);
};

} // namespace calculation
