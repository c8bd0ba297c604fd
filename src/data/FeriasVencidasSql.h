#pragma once
// The vacation due a rescission pays, one FI pay row per acquisition period
// (calculation::linhaPeriodoVencido: an FI row whose REF names the period's
// first day, or of a whole period's twelfths), as the statements over FOLHA
// that print, sum or count these rows read it.

#include <QString>

namespace data {

// The condition that a pay row of FOLHA (alias `f`) is the vacation due of a period, whole or
// the rest of one taken in part: calculation::linhaPeriodoVencido in SQL, the one text every
// statement uses.
QString condicaoFeriasVencidas(const QString& f = QStringLiteral("F"));

// An item of ORDER BY that puts a bond's rows of one event, after the event's own order,
// with its vacation due by period, oldest first (REF holds the period's first day,
// dd/mm/yyyy), the event's other rows after them.
QString ordemPeriodosVencidos(const QString& f = QStringLiteral("F"));

} // namespace data
