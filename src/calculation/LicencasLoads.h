#pragma once
// The reads that fill the vacation and leave items' inputs (DadosLicencas)
// for a whole competence: a fixed number of prepared, bound statements
// whatever the number of bonds. The pay rows of the competence and the months
// before it come from CargaItens (ItemLoads.h).

#include "calculation/Licencas.h"
#include "platform/db/Db.h"

#include <optional>

namespace calculation {

class CargaLicencas
{
public:
    explicit CargaLicencas(db::Transaction& tx) : m_tx(tx) {}

    // Everything of competence ano/mes: the settings, the vacation flags of
    // the events, the latest competence before it (any bond), the leaves
    // ending in its month and the leave history of the bonds with a sick-aid
    // or maternity row in the month before it (six statements).
    DadosLicencas dados(const QString& ano, const QString& mes);
    // The same for one bond: its leave ending in the month and its leave
    // history only (the latest competence before this one is of every bond,
    // read from the top of its descending index).
    DadosLicencas doVinculo(const QString& matricula, const QString& ano, const QString& mes);

    // Statements run so far (each prepared once).
    int comandos() const { return m_comandos; }

private:
    DadosLicencas ler(const QString& ano, const QString& mes, const std::optional<QString>& matricula);
    db::Query executar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {});
    db::Transaction& m_tx;
    int m_comandos = 0;
};

} // namespace calculation
