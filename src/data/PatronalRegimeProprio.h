#pragma once
// The own scheme's bonds that the employer share leaves out by their bond
// type: the guides and reports of the own scheme count a bond's pay in the
// employer share only when its bond type has "Calcular Patronal ?" (DESC_PTR)
// ticked, so they say how many were left out, and of which types, instead of
// printing a smaller share with no word.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace data {

struct TipoForaDaPatronal
{
    std::int64_t codigo = 0;   // VINCULOS.CODIGO
    QString nome;              // VINCULOS.NOME
    int vinculos = 0;          // bonds of the type with own-scheme pay rows in the selection
};

// The bond types of the own scheme (REG_PREV '2', or '3' for a bond that opted,
// VF.OPT_PM 'S') without DESC_PTR 'S', with the number of their bonds that
// have pay rows of own-scheme events (AC_PMSS 'S') within `condicao` (a WHERE
// tail over FOLHA F, PROVENTOS P, VINCULOS V and VINCULOS_FUNCIONARIO VF,
// bound values included: the competence and selection of the report). One
// statement; in code order.
std::vector<TipoForaDaPatronal> tiposForaDaPatronal(db::Transaction& tx, const CondicaoFiltro& condicao);

// The line a guide or report prints about them; empty when there is none.
QString avisoForaDaPatronal(const std::vector<TipoForaDaPatronal>& tipos);

} // namespace data
