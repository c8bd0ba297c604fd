#pragma once
// The reads that fill the tax routines' inputs for a whole run: the tax
// tables, the settings, every bond with its type and person, every
// dependant and the family-allowance events. Each read is one prepared
// statement, so a run costs the same few statements for one bond or for
// fifty thousand (the pay rows come from CargaItens).

#include "calculation/TabelasImpostos.h"
#include "calculation/CargaContada.h"
#include "platform/db/Db.h"

namespace calculation {

class CargaImpostos : public CargaContada
{
public:
    explicit CargaImpostos(db::Transaction& tx) : CargaContada(tx) {}

    // Everything, indexed (DadosImpostos::indexar).
    DadosImpostos dados();
};

} // namespace calculation
