#pragma once
// The comparison of one pay event between two competences: the line that names
// them and the situation of a bond (or of the totals) from its amounts.

#include "platform/system/Currency.h"

#include <QString>

namespace summaries {

// Only the letters a to z upper-cased; every other character kept ("Março" -> "MARçO").
QString maiusculasAZ(const QString& texto);

// "<later competence in words> comparado com: <earlier competence in words>", upper-cased a to z.
QString linhaComparacao(const QString& anoFim, const QString& mesFim, const QString& anoIni, const QString& mesIni);

// The situation, first rule that holds: the event only in the earlier competence
// "Retirado", only in the later "Adicionado", the same amount "Igual", else
// "Dif.: " and the later minus the earlier ("###,###,##0.00"). A negative amount
// counts as present.
QString situacaoComparacao(sys::Currency anterior, sys::Currency posterior);

} // namespace summaries
