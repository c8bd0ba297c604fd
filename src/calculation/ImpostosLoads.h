#pragma once
// The reads that fill the tax routines' inputs for a whole run: the tax
// tables, the settings, every bond with its type and person, every
// dependant and the family-allowance events. Each read is one prepared
// statement, so a run costs the same few statements for one bond or for
// fifty thousand (the pay rows come from CargaItens).

#include "calculation/TabelasImpostos.h"
#include "platform/db/Db.h"

#include <optional>

namespace calculation {

class CargaImpostos
{
public:
    explicit CargaImpostos(db::Transaction& tx) : m_tx(tx) {}

    // Everything, indexed (DadosImpostos::indexar).
    DadosImpostos dados();
    // The same without the bonds and dependants (settings, tables, events).
    DadosImpostos registros();
    // Adds the bonds and dependants of every person, or of one person, and indexes them.
    void vinculosPessoa(DadosImpostos& d, std::optional<std::int64_t> pessoa);
    // Adds one bond (without its dependants) and indexes.
    void vinculo(DadosImpostos& d, const QString& matricula);

    // Statements run so far.
    int comandos() const { return m_comandos; }

private:
    db::Query executar(const QString& sql, std::optional<std::int64_t> pessoa = std::nullopt);
    db::Transaction& m_tx;
    int m_comandos = 0;
};

} // namespace calculation
