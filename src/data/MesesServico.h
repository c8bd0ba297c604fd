#pragma once
// Months of service as the labour law counts them for the thirteenth salary
// and for the vacation, over spans of any length (the rescission's, with the
// notice's projection past the year end and past the acquisition period).

#include <QDate>

namespace FuncaoGeral {

// Months of the thirteenth salary in a span (Lei 4.090/1962 art. 1º § 2º):
// the calendar months with 15 days or more of the span from `inicio` to
// `fim` (both included), over as many years as it covers. A start after the
// end gives 0.
int MesesDecimoTerceiro(const QDate& inicio, const QDate& fim);
// Months of service for the vacation (CLT art. 146, sole paragraph) from
// `inicio` to `fim` (both included): each month runs from `inicio`'s day to
// the day before that day of the next month (where the next month lacks that
// day, to the day before its last), counted from `inicio` itself; a last
// fraction of more than 14 days counts as a month. No cap: the months past the
// twelfth are the next period's. A start after the end gives 0.
int MesesServicoFerias(const QDate& inicio, const QDate& fim);

} // namespace FuncaoGeral
