#pragma once
// The persons paid under more than one registration in one payroll: every
// person with pay rows of two or more bonds in the chosen competence and payroll
// type within the selection, one line per bond (and post and sector the bond's
// rows carry) with its remuneration, INSS, income tax, net pay and own-scheme
// contribution from TOTAIS_FOLHA. The remuneration is the INSS base for a bond
// type of the general scheme (REG_PREV '1'), the own-scheme base for '2' and
// '3', empty otherwise.

#include "data/FiltroBase.h"

#include <QString>

namespace summaries {

struct ParametrosMultiplosVinculos
{
    data::FiltroBaseEscolhas escolhas; // competence, payroll type, bond types, codes
    QString banco;                     // the bond's bank as typed; empty: any (the advanced list when advanced)
};

// MATRICULA, CD_FUNCIONA, NOME, CD_CARGO, CARGO, CD_SETOR, SETOR, ANO_REF, MES_REF,
// TIPOFOLHA, REMUNERACAO, IRRF, LIQUIDO, INSS, PM, ordered by name and person.
data::CondicaoFiltro consultaMultiplosVinculos(const ParametrosMultiplosVinculos& p);

} // namespace summaries
