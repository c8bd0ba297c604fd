#pragma once
// The selection of the SEFIP form as conditions with bound values, over the
// pay rows (alias F of FOLHA) or over the bonds (alias VF of
// VINCULOS_FUNCIONARIO). Every fragment starts with " AND "; the caller puts
// it after a condition of its own and binds the values with its own.

#include "data/FiltroBase.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace federal {

struct FiltroSefip
{
    // The form's competence (year as typed, month "01".."12").
    QString ano;
    QString mes;
    // Checked bond types; none checked means every type.
    QList<std::int64_t> vinculos;
    // The entity chosen in the form; none: the organs without a sub-entity
    // or of the main entity.
    std::optional<std::int64_t> entidade;

    bool avancado = false;
    // Basic page: person number, registration (as typed) and structure codes.
    QString funcionario, matricula, orgao, lotacao, cargo, depto, setor, fonte;
    // Advanced page: registrations and codes; a list whose selection type is
    // not "Seleção" excludes its codes.
    data::FiltroLista listaFunc, listaOrgao, listaUO, listaSetor, listaFonte, listaLota, listaDepto, listaCargo;
};

enum class SefipSobre { Folha, Vinculo };

// The fragment of the form's choices. Over the pay rows it starts with the
// competence; the person condition applies only there. In exclusion mode the
// basic codes are excluded ("<>"); the advanced lists are not affected.
// Raises data::FiltroBaseErro for a code that is no whole number.
data::CondicaoFiltro filtroSefip(const FiltroSefip& f, SefipSobre sobre, bool exclusivo);

} // namespace federal
