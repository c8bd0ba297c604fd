#pragma once
// The event comparison's selection: the checks of its filter and the statement
// over PROCED_COMPARA_COMP joined with the bond, the person and the post, one
// line per bond ordered by the person's name.

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"

#include <QString>

namespace summaries {

struct ParametrosComparacaoEventos
{
    QString anoFim, mesFim; // the later competence
    QString anoIni, mesIni; // the earlier one
    QString evento;         // the event's code as typed
    QString banco;          // the bond's bank; empty: any
    data::FiltroBaseEscolhas escolhas; // bond types and codes (over the bond)
};

// The first message that refuses the choices, in this order: a competence field
// empty, the event empty, the later competence not after the earlier; empty when none.
QString validarComparacaoEventos(const ParametrosComparacaoEventos& p);

// The statement and its values.
data::CondicaoFiltro consultaComparacaoEventos(const ParametrosComparacaoEventos& p);

} // namespace summaries
