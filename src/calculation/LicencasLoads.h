#pragma once
// The reads that fill the vacation and leave items' inputs (DadosLicencas)
// for a whole competence: a fixed number of prepared, bound statements
// whatever the number of bonds. The pay rows of the competence and the months
// before it come from CargaItens (ItemLoads.h).

#include "calculation/Licencas.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

namespace calculation {

class CargaLicencas : public CargaContada
{
public:
    explicit CargaLicencas(db::Transaction& tx) : CargaContada(tx) {}

    // Everything of competence ano/mes: the settings, the vacation flags of
    // the events, the latest competence before it (any bond), the leaves
    // ending in its month and the leave history of the bonds with a sick-aid
    // or maternity row in the month before it (six statements).
    DadosLicencas dados(const QString& ano, const QString& mes);
};

} // namespace calculation
