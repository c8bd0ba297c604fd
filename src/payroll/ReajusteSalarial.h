#pragma once
// The salary adjustment: the base of the base-salary (or salary-complement)
// pay rows of the latest competence that match the filters is raised (or
// lowered) by an amount or a percentage, and every bond and payroll type
// touched is recomputed twice by the older engine. The preview lists the same
// rows with the same figures, without changing anything.
//
// The run is one transaction: after a commit, the rows are written through the
// pay-row store, the bonds recomputed, and one commit closes it; a failure or
// a cancel (the progress answering false) rolls everything back.

#include "calculation/CalculoLote.h"
#include "data/MessageSink.h"
#include "data/PayRow.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace payroll {

enum class TipoReajuste { Moeda, Percentual };

struct FiltroReajuste
{
    QString evento;                      // required by the form; takes no part in the selection
    sys::Currency salarioIni, salarioFim; // the row's base (BASE_CALCULO) between them; either at 0: no range
    QString orgao, lotacao, depto, setor, cargo, fonte;   // the pay row's structure codes, empty: any
    QList<std::int64_t> vinculos;        // the pay row's bond types; none ticked: every type
    TipoReajuste tipo = TipoReajuste::Percentual;
    sys::Currency valor;                 // the amount, or the percentage
    QString tipoSalario;                 // "SB - Salário Base": its first two characters are the category
    QDate admissaoIni, admissaoFim;      // both valid: the bond's admission between them
};

inline const QString kMsgReajusteIncompleto =
    QStringLiteral("Selecione o evento, o valor do reajuste e o tipo de salário");

// The refusal of the inputs before anything is read, or empty: no event, a
// value of 0 or no salary type; a structure code that is no whole number.
QString validarReajuste(const FiltroReajuste& f);

// The new base: base + valor ("Moeda"), base + base × valor ÷ 100
// ("Percentual"), to four places with ties to even. It starts from the row's
// base, the monthly salary: starting from the amount would halve the salary
// of a row paid for 15 days.
sys::Currency novaBaseReajuste(sys::Currency base, TipoReajuste tipo, sys::Currency valor);

struct LinhaReajuste
{
    calculation::PayRow linha;           // the pay row as stored
    QString nome;                        // the person's name
    std::optional<std::int64_t> nivSal;  // the bond's salary level
    sys::Currency novaBase;
};

struct SelecaoReajuste
{
    QString ano, mes;                    // the latest competence of the pay rows; empty when there is none
    std::vector<LinhaReajuste> linhas;   // by name, registration, payroll type
};

// The rows the filters select in the latest competence, with their new base.
// Raises data::FiltroBaseErro for a code that is no whole number.
SelecaoReajuste selecionarReajuste(db::Transaction& tx, const FiltroReajuste& f);

struct ResultadoReajuste
{
    int linhas = 0;                      // rows adjusted
    int vinculos = 0;                    // bond and payroll-type pairs recomputed (twice each)
};

// (bond n, of total) over both recomputations; false cancels.
using ProgressoReajuste = calculation::ProgressoLote;

// The run over a selection: commit, the new bases written, each bond and
// payroll type recomputed twice by the older engine (the row's person and
// post, the bond's level, no thirteenth), commit. A failure or a cancel rolls
// back to the first commit and goes on up (a cancel as data::Abort).
ResultadoReajuste executarReajuste(db::Transaction& tx, const SelecaoReajuste& selecao, const QString& usuario,
                                   const QDate& hoje, data::MessageSink& mensagens, const ProgressoReajuste& progresso);

} // namespace payroll
