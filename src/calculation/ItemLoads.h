#pragma once
// The reads that fill the item routines' inputs for a whole run: the
// registers once, and the pay rows of a competence (the competence, the two
// months before it and the rest of its year, every payroll type) for every
// bond at once. Each read is one prepared statement with bound values, so a
// run costs the same few statements for one bond or for fifty thousand.

#include "calculation/ItemContext.h"
#include "platform/db/Db.h"

#include <optional>

namespace calculation {

class CargaItens
{
public:
    explicit CargaItens(db::Transaction& tx) : m_tx(tx) {}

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
    // and of a regular one (two statements).
    FolhasItens folhas(const QString& ano, const QString& mes);

    // Statements run so far (each prepared once).
    int comandos() const { return m_comandos; }

private:
    db::Query executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {});
    db::Transaction& m_tx;
    int m_comandos = 0;
};

} // namespace calculation
