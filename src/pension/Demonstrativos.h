#pragma once
// The own pension scheme's demonstratives of contributions: the yearly
// tables of N11 (employer's share) and N12 (withheld from the pay), thirteen
// lines of payroll total and contribution due, computed with a fixed number
// of statements whatever the number of bonds.
//
//   pension::ParametrosTabela p{escolhas, pension::Regime::Proprio, banco};
//   pension::TabelaContribuicoes t = pension::calcularN11(tx, p, taxas);
//
// The sums are grouped by payroll type, year and month; the December row of a
// thirteenth-salary payroll (type D) fills the line "13º SALÁRIO", any other
// row its month's line. Nothing here is stored: the paid column is typed or
// copied by the caller.

#include "data/FiltroBase.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace pension {

enum class Regime { Geral, Proprio };

// The thirteen lines: January .. December, then the thirteenth salary.
constexpr int kLinhas = 13;
constexpr int kLinhaDecimo = 12;

struct LinhaContribuicao
{
    sys::Currency total;   // payroll total (credits)
    sys::Currency devida;  // contribution due
    bool operator==(const LinhaContribuicao&) const = default;
};

struct TabelaContribuicoes
{
    std::array<LinhaContribuicao, kLinhas> linhas{};
    Regime regime = Regime::Geral;
    // Own scheme's employer share: the bonds their bond type leaves out of it, in words; empty: none.
    QString foraDaPatronal;
    // The line a month's row fills ("01".."12", payroll type): the
    // thirteenth's line for December of type D; -1 for a month that is none.
    static int linhaDe(const QString& mes, const QString& tipoFolha);
};

// The month names of the table's first column, "JANEIRO" .. "13º SALÁRIO".
const QStringList& nomesLinhas();

struct ParametrosTabela
{
    data::FiltroBaseEscolhas escolhas; // year, month (empty: the whole year), payroll type, bond types, filters
    Regime regime = Regime::Geral;
    QString banco;                     // the basic bank box (VF.BANCO), empty for none
};

// The entity's employer rates (ENTIDADE with ENT_PADRAO 'S'), percentages; a null reads as 0.
struct TaxasEntidade
{
    sys::Currency inssEmpresa;
    sys::Currency rat;
    sys::Currency fap;
};
TaxasEntidade lerTaxasEntidade(db::Transaction& tx);

// The general scheme's due of a base: base × INSS_EMPRESA / 100 and base ×
// RAT × FAP / 100, each rounded to cents (ties away from zero), summed.
sys::Currency devidaGeral(sys::Currency base, const TaxasEntidade& t);

// The own scheme's rate of each competence of the year, PERC_PMSS of
// FAP_COMPETENCIA cast to two places ("01".."12" → rate; a month without a
// row is not named).
QHash<QString, sys::Currency> percentuaisPmss(db::Transaction& tx, const QString& ano);

// Called once per competence of the own scheme's base, with the line being
// computed; false stops the run (cancel: the caller discards the table).
using ProgressoTabela = std::function<bool(int linha)>;

// Raised when the progress callback asked to stop.
struct Cancelado
{
};

// N11. General scheme: due = devidaGeral of the month's base (credits less
// debits of the INSS and DP events entering the net pay, of bond types paying
// the employer's RAT under the general scheme, bonds with an existing
// posting, rows with an amount). Own scheme: due = PERC_PMSS / 100 × the own
// scheme's collective base of the month's bonds, four places; the base comes
// from the loads of one competence at a time (FigurasFolha::lerBasePropria).
// Raises data::FiltroBaseErro ("Selecione pelo menos um tipo de vínculo." and
// the code checks) before any statement.
TabelaContribuicoes calcularN11(db::Transaction& tx, const ParametrosTabela& p, const TaxasEntidade& taxas,
                                const ProgressoTabela& progresso = {});

// N12: due = the debits of the pay rows of category 'PM' (own scheme) or 'IN'
// (general scheme). Same refusals as calcularN11.
TabelaContribuicoes calcularN12(db::Transaction& tx, const ParametrosTabela& p);

// The selection both demonstratives share over the pay rows F (joined to the
// bond VF when a bank is filtered): competence, bond types, employee and
// structure filter, bank. Public for the tests and the benchmark.
data::CondicaoFiltro selecaoFolha(const ParametrosTabela& p);
// The FROM part matching selecaoFolha: "FOLHA F" and, with a bank, the bond.
QString origemFolha(const ParametrosTabela& p);

} // namespace pension

namespace pension {

// The bond types the demonstratives' headers list: "CODIGO-NOME" of the
// chosen codes, or of every bond type when none was chosen, in code order.
QStringList entradasVinculos(db::Transaction& tx, const QList<std::int64_t>& codigos);

} // namespace pension
