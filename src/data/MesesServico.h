#pragma once
// Months and years of service as the labour law counts them for the thirteenth
// salary, for the vacation and for the notice, over spans of any length (the
// rescission's, with the notice's projection past the year end and past the
// acquisition period).
//
// One rule for every month and year of service (Código Civil art. 132 § 3º):
// counted from a first day of day number D, a month (a year) ends on the day
// before day D of the next month (of the same month next year), or on that
// month's last day where it lacks day D. From 31/01: 31/01 to 28/02, then
// 01/03 to 30/03, 31/03 to 30/04 ...; from 29/02/2024 the first year ends on
// 28/02/2025 and the fourth on 28/02/2028. Every month is counted from the
// first day itself, so a short month never moves the later ones.

#include <QDate>

namespace FuncaoGeral {

// The first day after `meses` months of service begun on `inicio` (a year is
// 12 months): day D of the month `meses` months later, or the first day of the
// month after it where that month lacks day D. `meses` 0 gives `inicio`;
// invalid for an invalid `inicio` or a negative `meses`.
QDate AniversarioServico(const QDate& inicio, int meses);
// The whole months of service from `inicio` to `fim`, both included (`fim`
// the last day served: a month ending on it is complete). 0 without valid
// dates or with `fim` before `inicio`.
int MesesServicoCompletos(const QDate& inicio, const QDate& fim);
// The whole years of service from `inicio` to `fim`, both included
// (MesesServicoCompletos / 12).
int AnosServicoCompletos(const QDate& inicio, const QDate& fim);

// Months of the thirteenth salary in a span (Lei 4.090/1962 art. 1º § 2º):
// the calendar months with 15 days or more of the span from `inicio` to
// `fim` (both included), over as many years as it covers. A start after the
// end gives 0.
int MesesDecimoTerceiro(const QDate& inicio, const QDate& fim);
// Months of service for the vacation (CLT art. 146, sole paragraph) from
// `inicio` to `fim` (both included): the whole months of service
// (MesesServicoCompletos) and a last fraction of more than 14 days as one
// more. No cap: the months past the twelfth are the next period's. A start
// after the end gives 0.
int MesesServicoFerias(const QDate& inicio, const QDate& fim);

} // namespace FuncaoGeral
