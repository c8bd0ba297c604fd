#pragma once
// The reads that fill the item routines' inputs for a whole run: the
// registers once, and the pay rows of a competence (the competence, the two
// months before it and the rest of its year, every payroll type) for every
// bond at once. Each read is one prepared statement with bound values, so a
// run costs the same few statements for one bond or for fifty thousand.

#include "calculation/ItemContext.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

#include <optional>

namespace calculation {

class CargaItens : public CargaContada
{
public:
    explicit CargaItens(db::Transaction& tx) : CargaContada(tx) {}

    // Settings, events, base pairs, salary levels with their CS percentages,
    // posts, the minimum wage in force, bonds, grants and pensioners.
    TabelasItens tabelas();
    // The same without the bonds, grants and pensioners (registers only).
    TabelasItens registros();
    // Adds the bonds, their grants and the alimony pensioners: of every bond,
    // or of one person's bonds.
    void vinculosPessoa(TabelasItens& t, std::optional<std::int64_t> pessoa);
    // Adds one bond (without its grants or pensioners).
    void vinculo(TabelasItens& t, const QString& matricula);
    // The pay rows of competence ano/mes: every row of the year `ano` and of
    // the two months before mes (which may fall in the year before), and the
    // rows of each bond's latest competence before those, of any payroll type
    // and of a regular one (two statements). primeiraFolhaNormal is left
    // to the caller (primeiraFolhaNormal below).
    FolhasItens folhas(const QString& ano, const QString& mes);
};

// The installation's first normal payroll ("YYYYMM"), empty when it has none:
// one probe down the competence index. `comandos` counts the statements run.
QString primeiraFolhaNormal(db::Transaction& tx, int* comandos = nullptr);

// The latest competence ("YYYYMM") with pay rows of any bond before
// `competencia`; empty when none. Competence by competence backwards (month
// "13" before "12"), each an equality probe on the index of the competence,
// for two years; only past those, one search over the older rows. `comandos`
// counts the statements run.
QString ultimaCompetenciaAntes(db::Transaction& tx, const QString& competencia, int* comandos = nullptr);

} // namespace calculation
