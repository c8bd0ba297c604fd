#pragma once
// The synthetic summary's selection: one line per unit of the chosen kind (source,
// post, department, sector, posting, organ, budget unit, bond type, or organ and
// sector) with the bond count and the payroll's money columns, for one competence
// or, with no month, the whole year of one payroll type.

#include "data/FiltroBase.h"

#include <QString>
#include <QStringList>

namespace summaries {

// The kinds, in the order of the form's list; the form opens on the last.
QStringList tiposResumoSintetico();
constexpr int kResumoOrgaoSetor = 8;

struct ParametrosFiltroSintetico
{
    int tipo = kResumoOrgaoSetor;     // index into tiposResumoSintetico()
    bool numerado = false;            // PARAMS_SYSTEM.REL_ORG_UO_FON_SET is 1
    data::FiltroBaseEscolhas escolhas; // bond types, codes, year, month (empty: the year), type
    QString banco;                    // the bond's bank; empty: any
};

// "Seleciona pelo menos um vínculo." when no bond type is chosen; empty otherwise.
QString validarResumoSintetico(const ParametrosFiltroSintetico& p);

// The statement and its values (FUNC, [CD_ORGAO, ONOME,] SAIDACOD, SAIDANOME, VENCIMENTOS ... LIQUIDO).
data::CondicaoFiltro consultaResumoSintetico(const ParametrosFiltroSintetico& p);

} // namespace summaries
