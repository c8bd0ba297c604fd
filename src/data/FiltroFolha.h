#pragma once
// The selection of the payroll listings and summaries: the base filter's choices
// (competence, bond types, basic codes or advanced lists) and the options the
// payroll filters add to it (admission period, level, account, event, bank,
// own-scheme benefit, zero lines, the net-pay rule), as one condition over the
// pay rows or over the bonds.
//
// Over the pay rows (FiltroSobre::Folha) the condition uses FOLHA as F, the
// bond VINCULOS_FUNCIONARIO as VF and, with the net-pay rule, PROVENTOS as P:
//
//   auto f = data::filtroFolha(escolhas, opcoes, data::FiltroSobre::Folha);
//   q.open("SELECT ... FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
//          " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE 1 = 1" + f.sql, f.params);
//
// It carries the competence, the payroll type, the bond types and the zero-line
// rule. Over the bonds (FiltroSobre::Vinculo) it uses VF alone and carries
// neither competence nor payroll type: the bonds on leave or dismissed are found
// through their own data. Every value is bound; each filter form states only
// its own variant in the options.

#include "data/FiltroBase.h"

#include <QDate>
#include <QString>

namespace data {

// "Nível médio", "Nível Superior"; "Nenhum" or no choice selects every level.
enum class NivelEnsino { Todos, Medio, Superior };
// " Com conta ?": "Sim" (paid in a bank), "Não" (paid by payslip), "Ambos".
enum class ComConta { Ambos, Sim, Nao };
// Where the bank code typed in the form applies: with the basic filter only (the
// advanced bank list replaces it), or always, beside either filter.
enum class BancoDigitado { ComFiltroBasico, Sempre };

struct OpcoesFiltroFolha
{
    // Admission period; applied only when both dates are valid.
    QDate admissaoInicio;
    QDate admissaoFim;
    NivelEnsino nivel = NivelEnsino::Todos;
    ComConta conta = ComConta::Ambos;
    // An event code: over the pay rows, every row of the bonds that carry the
    // event in the chosen payroll (whole bonds, not only that event's rows).
    QString evento;
    // A bank code (up to three digits; "1" is bank "001").
    QString banco;
    BancoDigitado bancoDigitado = BancoDigitado::ComFiltroBasico;
    // An own-scheme benefit type (BENEFICIO_RPPS.TPBENEFICIO): only bonds that
    // have a benefit of that type; empty for every bond.
    QString tipoBeneficio;
    // Keep pay rows whose credit and debit are both zero.
    bool eventosZerados = false;
    // Only events that enter the net pay (P.ACUM_LIQUIDO = 'S'), over the pay rows.
    bool soLiquido = false;
    // Over the pay rows, the payroll type of the choices; false: every payroll of
    // the competence.
    bool comTipoFolha = true;
};

// The first problem of the choices and options that would make the condition
// invalid, as the operator's message; empty when there is none. The base
// filter's problems come first (no bond type checked, a code that is no number),
// then a bank, event or benefit type that is no number.
QString validarFiltroFolha(const FiltroBaseEscolhas& e, const OpcoesFiltroFolha& o);

// The condition of the choices and options (every fragment starts with " AND ").
// Raises FiltroBaseErro with validarFiltroFolha's message.
CondicaoFiltro filtroFolha(const FiltroBaseEscolhas& e, const OpcoesFiltroFolha& o, FiltroSobre sobre);

} // namespace data
