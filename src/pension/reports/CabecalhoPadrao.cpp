#include "pension/reports/CabecalhoPadrao.h"

namespace pension::reports {

double adicionarCabecalhoPadrao(report::Report& r, const CabecalhoPadrao& c)
{
    using report::Align;
    using report::Element;
    const double w = r.width();
    r.title = c.titulo;
    report::Band cab(QStringLiteral("cabecalho"), report::BandKind::PageHeader, 20);
    if (c.comLogo && !c.logo.isEmpty())
        cab.add(Element::image(QRectF(0, 1, 22, 17), c.logo).named(QStringLiteral("logo")));
    const double x = c.comLogo ? 25 : 0;
    cab.add(Element::label(QStringLiteral("SISTEMA:"), QRectF(x, 1, 22, 4.5)).bold().size(8));
    cab.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(x + 22, 1, 90, 4.5)).size(8));
    cab.add(Element::label(QStringLiteral("CLIENTE:"), QRectF(x, 5.5, 22, 4.5)).bold().size(8));
    cab.add(Element::label(c.entidade, QRectF(x + 22, 5.5, w - x - 90, 4.5)).size(8).named(QStringLiteral("cliente")));
    cab.add(Element::label(c.tituloLegenda, QRectF(x, 10, 22, 4.5)).bold().size(8));
    cab.add(Element::label(c.titulo, QRectF(x + 22, 10, w - x - 90, 4.5)).bold().size(8).named(QStringLiteral("titulo")));
    cab.add(Element::sys(report::SystemValue::PageOfPages, QRectF(w - 60, 1, 60, 4.5), Align::Right).size(8));
    Element dh = Element::sys(report::SystemValue::DateTime, QRectF(w - 60, 5.5, 60, 4.5), Align::Right);
    dh.text = QStringLiteral("Data/Hora: ");
    cab.add(dh.size(8));
    double y = 15;
    if (c.comLegendas) {
        const char* const legendas[] = {"ÓRGÃO:", "FONTE:", "SETOR:", "LOTAÇÃO:", "CARGO:", "DEPTO:"};
        double lx = x;
        for (const char* l : legendas) {
            cab.add(Element::label(QString::fromUtf8(l), QRectF(lx, y, 30, 4)).bold().size(7));
            lx += 30;
        }
        cab.add(Element::label(QStringLiteral("Usuário:"), QRectF(w - 60, 10, 60, 4.5), Align::Right).bold().size(8));
        y += 5;
    }
    cab.add(Element::hline(0, y + 0.5, w));
    cab.height = y + 1.5;
    r.addBand(cab);
    return cab.height;
}

} // namespace pension::reports
