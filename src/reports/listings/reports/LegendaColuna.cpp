#include "reports/listings/reports/LegendaColuna.h"

#include "platform/report/Layout.h"

namespace listings::reports {

void legendaNaColuna(report::Element& e, const QRectF& caixa, const QString& texto)
{
    e.text = texto;
    e.rect = caixa;
    // Blanks at the end take no room on the page.
    QString visivel = texto;
    while (!visivel.isEmpty() && visivel.back().isSpace())
        visivel.chop(1);
    const bool cabe = report::textWidthMm(visivel, e.font) <= caixa.width();
    e.wordWrap = e.autoGrow = !cabe;
    if (!cabe) {
        // A broken caption's lines are laid from its top, each as high as a line of its font: its
        // first line is placed where the box centres a caption of one line.
        const double linha = report::textHeightMm(QStringLiteral("X"), e.font, caixa.width(), false);
        e.rect = QRectF(caixa.left(), caixa.top() + (caixa.height() - linha) / 2, caixa.width(), linha);
    }
}

} // namespace listings::reports
