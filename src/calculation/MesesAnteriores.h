#pragma once
// The months the database does not hold. An installation that starts using
// the program in the middle of a year holds no pay rows for the months before
// its first normal payroll, yet the thirteenth salary counts the year's
// months and the rescission reads the month before the dismissal. Where a
// rule reads such a month, the bond's service in it counts as paid at the
// remuneration of the first month the database holds for the bond, and the
// calculation says so. Where the database holds the month, nothing changes.

#include "calculation/ItemContext.h"

#include <QDate>

namespace calculation {

struct MesesSupridos
{
    // Copies of the rows of the bond's first month held, one set per month
    // supplied, with that month's competence; their codes are below 0, so
    // they never match a row being computed.
    std::vector<PayRow> linhas;
    // The competence ("YYYYMM") copied; empty when no month was supplied.
    QString origem;
    bool vazio() const { return linhas.empty(); }
};

// The bond's rows for the competences of [de, ate] ("YYYYMM", both included)
// that lie before the installation's first normal payroll
// (FolhasItens::primeiraFolhaNormal), in which the bond has no row of a
// regular payroll and in which it served: at least 15 days of the month when
// `quinzeDias` (the months of the thirteenth salary, Lei 4.090/1962 art. 1º
// § 2º), any day otherwise; its admission and dismissal (`deslig`, invalid
// for none) bound the days. Each such month is a copy of the bond's
// regular-payroll rows of its first month held (the earliest competence from
// the first normal payroll on with such rows, among those loaded), less the
// rescission's items (TIPODECIMO 'R') and `atual`, with the base salary (SB)
// at its whole month (its BASE_CALCULO): a month supplied is a month of full
// service. Nothing when the bond has no month held.
MesesSupridos suprirMesesNaoGuardados(const ItemContext& c, const QString& de, const QString& ate, bool quinzeDias,
                                      const QDate& deslig, const PayRow* atual = nullptr);

// What the calculation says once when it supplied months from `origem`
// ("YYYYMM"): "meses anteriores à primeira folha do sistema considerados com
// a remuneração de MM/AAAA".
QString mensagemMesesSupridos(const QString& origem);

} // namespace calculation
