#pragma once
// The two selections of the general summary filter ("Resumo Geral"), built by the
// shared payroll selection from the base filter's choices and the filter's own
// options:
//
// - over the pay rows ("1"): FOLHA F with its bond VINCULOS_FUNCIONARIO VF; the
//   competence and payroll type, the bond types, the zero-line rule unless
//   "Eventos Zerados", level, account, admission period (both dates), the event
//   (whole bonds), the basic codes or the advanced lists, the bank on VF.BANCO;
// - over the bonds ("2"): VF, with level, account, bond types, the codes or lists
//   and the bank; no person, competence, zero-line rule, admission or event. Its
//   budget unit is written against the pay-row alias F (F.CD_UNID_ORC): every
//   statement that takes this selection has an F with that column (the
//   contribution views).
//
// Every value is bound.

#include "data/FiltroFolha.h"
#include "reports/summaries/ResumoFolha.h"
#include "reports/summaries/ResumoVinculoSiope.h"

#include <optional>

namespace summaries {

// The kinds of the "Tipo" box, in its order.
enum class TipoResumoGeral { Geral, Orgao, Fonte, Setor, Lotacao, Vinculo, ModSiope };

// The choices of the filter that make its two selections.
struct EscolhasResumoGeral
{
    data::FiltroBaseEscolhas escolhas;
    data::OpcoesFiltroFolha opcoes; // level, account, admission, event, bank, "Eventos Zerados"
};

// The selection of kind "1" (pay rows) or "2" (bonds). Raises data::FiltroBaseErro
// with the operator's message for choices that cannot make a statement (no bond
// type, a code, bank or event that is no number).
data::CondicaoFiltro filtroResumoGeral(const EscolhasResumoGeral& e, char tipo);

// The summary by organ and group of a kind; none for "Geral" (the general summary).
std::optional<Variante> varianteDe(TipoResumoGeral t);
// The summary by bond type or by organ and SIOPE modality of a kind; none for the others.
std::optional<ResumoPor> resumoPorDe(TipoResumoGeral t);

} // namespace summaries
