#pragma once
// A caption in a column of its own beside others (an event's name in the event
// lines and summaries of the payroll listings): on one line, as every caption
// prints, when it fits the column; otherwise broken at its words inside the
// column, the line growing to hold the rest, its first line level with the
// line's other columns. It never runs into the column after it.

#include "platform/report/Definition.h"

#include <QRectF>
#include <QString>

namespace listings::reports {

// Sets `e`, a label whose box as laid out is `caixa`, to show `texto`. The
// element is the band's own, shared by every row: each row sets it anew.
void legendaNaColuna(report::Element& e, const QRectF& caixa, const QString& texto);

} // namespace listings::reports
