#pragma once
// The employer rates of a competence (FAP_COMPETENCIA) when the competence is
// opened: the operator types them once on their register and they are kept
// from month to month until they change. A competence without its row gets a
// copy of the latest earlier one; the very first competence starts from the
// rates typed on the entity (its INSS, RAT and FAP, other entities and the own
// scheme's employer and reserve-fund rates). A competence that already has its
// row keeps it as it is. Nothing here commits.

#include "platform/db/Db.h"

#include <QString>

namespace calculation {

enum class OrigemAliquotas {
    Existente,   // the competence had its row: untouched
    Copiada,     // copied from the latest earlier competence
    Entidade,    // the first row, from the entity's rates
    Nenhuma,     // no earlier row and no entity in use: nothing written
};

struct AliquotasPreparadas
{
    OrigemAliquotas origem = OrigemAliquotas::Nenhuma;
    QString de;   // the competence copied ("YYYYMM"), for Copiada
};

// Makes sure competence `ano`/`mes` has its employer-rates row, as above. The
// entity's FAP is taken only when it is a factor the register accepts (0,5000
// to 2,0000); otherwise the row starts without FAP and the reports that need
// it say so.
AliquotasPreparadas prepararAliquotasPatronais(db::Transaction& tx, const QString& ano, const QString& mes);

} // namespace calculation
