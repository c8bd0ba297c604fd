#pragma once
// The employee selection: the bonds (VINCULOS_FUNCIONARIO VF) with their
// person (F), court data (FT), base salary (SB), structure names and the
// decoded register codes, as the analytic and synthetic employee reports and
// the employee data files read them.
//
// The statement is built in full from the operator's choices; every value
// typed or chosen reaches it as a bound parameter. The shared choices go
// through data::filtroBase (bonds over VF, the competence only when year,
// month and type are all filled), so a choice the database would reject is
// refused with FiltroBaseErro before anything runs.

#include "data/FiltroBase.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace data {

// A pair of radio buttons: neither checked, the first or the second.
enum class ParRadio { Nenhum, Primeiro, Segundo };

struct SelecaoFuncionariosEscolhas
{
    FiltroBaseEscolhas base;
    QString banco;         // basic bank code (ignored with the advanced lists, which use base.listaBanco)
    // "Ativo"/"Inativo", "Processa"/"Não Processa": the first button is 'S'.
    ParRadio ativo = ParRadio::Nenhum;
    ParRadio processa = ParRadio::Nenhum;
    // "Desconta IRRF"/"Não Desconta IRRF": PIRRF 'S' marks a bond exempt from
    // income tax, so the first button is 'N'.
    ParRadio descontaIrrf = ParRadio::Nenhum;
    ParRadio aposentado = ParRadio::Nenhum;
    // "Com Conta"/"Sem Conta": CONTRA_CHEQUE 'S' marks a bond paid by payslip
    // (no account), so the first button is 'N'.
    ParRadio comConta = ParRadio::Nenhum;
    // "Calcula SF"/"Não Calcula SF": NIVEL 'S' marks a bond without family
    // allowance, so the first button is 'N'.
    ParRadio calculaSF = ParRadio::Nenhum;
    // Periods, used only when both dates are valid.
    QDate admissaoIni, admissaoFim;
    QDate desligIni, desligFim;
    int mesNascimento = 0; // 1..12; 0: any
    // The ordering combo's text: "2..." person number, "3..." admission,
    // "4..." appointment act number, anything else the name.
    QString ordem;
};

struct ConsultaSelecao
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The bank of the bonds (VF.BANCO): with the advanced lists the bank list,
// otherwise the basic bank code `banco` when typed (bound as text). Raises
// FiltroBaseErro for a code that is not three digits at most.
CondicaoFiltro condicaoBancoVinculo(const FiltroBaseEscolhas& e, const QString& banco);

// The result columns in order (the CSV export writes them so).
const QStringList& colunasSelecaoFuncionarios();

// The conditions after the fixed WHERE start (ordering excluded). Raises
// FiltroBaseErro for a choice that cannot become a statement.
CondicaoFiltro condicaoSelecaoFuncionarios(const SelecaoFuncionariosEscolhas& e);
// " ORDER BY ..." for the combo's text.
QString ordemSelecaoFuncionarios(const QString& ordem);
// The whole statement: columns, joins, WHERE start, conditions, ordering.
ConsultaSelecao selecaoFuncionarios(const SelecaoFuncionariosEscolhas& e);
// The number of distinct persons of the bonds the same conditions select.
ConsultaSelecao totalPessoasSelecao(const SelecaoFuncionariosEscolhas& e);

} // namespace data
