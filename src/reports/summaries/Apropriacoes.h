#pragma once
// The appropriations by employee: the statements behind "Apropriações dos
// Funcionários". Per employee, one line per bond, appropriation type, year and
// set of structure codes, with the twelve months of the balance before the
// month, the base value, the amounts appropriated, paid and written off and the
// balance after it; analytic, one line per type that has headers in one
// competence.
//
// A header's own amounts (REM, SALD_ANT_APR, SALD_APR) and its movements (APR)
// are added apart before they meet, so a header with several movements counts
// once.

#include "data/FiltroBase.h"

#include <QString>

namespace summaries {

enum class TipoApropriacoes { PorFuncionario, Analitico };

struct ParametrosApropriacoes
{
    TipoApropriacoes tipo = TipoApropriacoes::PorFuncionario;
    QString ano;
    QString mes;    // analytic only: "01".."12"
    QString banco;  // the bond's bank as typed; empty: any
    data::FiltroBaseEscolhas escolhas;
};

// Per employee: MATRICULA, NOME, CODIGO, DESCRICAO, ANO, the structure codes
// (CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_CARGO, CD_LOTA, CD_DEPTO, CD_FONTE,
// VINCULO) and SALD_ANT_APR_01..12, SALD_APR_01..12, REM_01..12,
// VLR_APR_01..12, VLR_PG_01..12, VLR_BAIXA_01..12, ordered by registration,
// year and type.
data::CondicaoFiltro consultaApropriacoesFuncionario(const ParametrosApropriacoes& p);

// Analytic: DESCRICAO, TIPO, ANO, MES, REM, SALD_ANT_APR, SALD_APR, VLR_BAIXA,
// VLR_APR, VLR_PG per type, ordered by the type's code.
data::CondicaoFiltro consultaApropriacoesAnalitico(const ParametrosApropriacoes& p);

// The names of the month columns of one amount ("REM" -> "REM_01".."REM_12").
QStringList colunasMensais(const QString& valor);

} // namespace summaries
