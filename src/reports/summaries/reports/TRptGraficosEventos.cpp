#include "reports/summaries/reports/TRptGraficosEventos.h"

namespace summaries::reports {

report::Report TRptGraficosEventos::definicao(const report::EntityInfo& entidade, report::ChartPtr grafico)
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape).margins(10, 8, 10, 8);
    FrameOptions fo;
    fo.title = QStringLiteral("GRÁFICOS DA FOLHA DE PAGAMENTO");
    fo.dateTime = false;
    addPageFrame(r, entidade, fo);
    // The header without page numbers, and no footer.
    for (Band& b : r.bands)
        if (b.name == kFrameHeader)
            for (Element& e : b.elements)
                if (e.name == u"framePage")
                    e.visible = false;
    r.bands.removeIf([](const Band& b) { return b.name == kFrameFooter; });
    double cabecalho = 0;
    for (const Band& b : r.bands)
        cabecalho += b.height;

    // One chart page a sheet.
    Band pagina(QStringLiteral("grafico"), BandKind::Detail, r.page.printableHeight() - cabecalho - 0.5);
    pagina.add(Element::barChart(std::move(grafico), QRectF(0, 1, r.width(), pagina.height - 2)).named(QStringLiteral("DBChart1")));
    r.addBand(pagina);
    return r;
}

report::Document TRptGraficosEventos::documento(const report::EntityInfo& entidade, const report::ChartData& grafico)
{
    auto g = std::make_shared<const report::ChartData>(grafico);
    return report::layout(definicao(entidade, g), report::chartPageRows(*g));
}

} // namespace summaries::reports
