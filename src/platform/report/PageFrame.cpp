#include "platform/report/PageFrame.h"

#include "platform/report/Format.h"

#include <algorithm>
#include <stdexcept>

namespace report {

void addPageFrame(Report& report, const EntityInfo& entity, const FrameOptions& options)
{
    const double w = report.width();
    const bool logo = !entity.logo.isEmpty();
    const double x = logo ? 27 : 0;
    const double capW = 21;
    const double rightW = 62;
    const Font cap = Font::arial(8, true);
    const Font val = Font::arial(8);
    if (report.title.isEmpty())
        report.title = options.title;

    // The three lines at their usual pitch, or closed up into a designed height.
    const double infoH = options.info.isEmpty() ? 0 : 4.5;
    const double height = options.headerHeight > 0 ? options.headerHeight : (options.info.isEmpty() ? 21 : 26);
    const bool compact = options.headerHeight > 0;
    const double pitch = compact ? std::clamp((height - infoH - 1.8) / 3, 3.5, 6.0) : 6.0;
    const double top = compact ? 1.0 : 1.5;
    const double lineH = std::min(5.0, pitch);
    const double rows[] = {top, top + pitch, top + 2 * pitch};
    const double infoTop = compact ? rows[2] + pitch : 19.5;
    Band header(kFrameHeader, BandKind::PageHeader, height);
    if (logo)
        header.add(Element::image(QRectF(0, 0.5, 25, compact ? rows[2] + lineH - 0.5 : 18.5), entity.logo)
                       .named(QStringLiteral("frameLogo")));
    header.add(Element::label(QStringLiteral("CLIENTE:"), QRectF(x, rows[0], capW, lineH)).withFont(cap));
    header.add(Element::label(entity.name, QRectF(x + capW, rows[0], w - x - capW - rightW, lineH))
                   .withFont(Font::arial(9, true))
                   .named(QStringLiteral("frameClient")));
    header.add(Element::label(QStringLiteral("SISTEMA:"), QRectF(x, rows[1], capW, lineH)).withFont(cap));
    header.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(x + capW, rows[1], w - x - capW - rightW, lineH))
                   .withFont(val)
                   .named(QStringLiteral("frameSystem")));
    header.add(Element::label(options.titleCaption, QRectF(x, rows[2], capW, lineH))
                   .withFont(cap)
                   .named(QStringLiteral("frameTitleCaption")));
    header.add(Element::label(options.title, QRectF(x + capW, rows[2], w - x - capW - rightW, lineH))
                   .withFont(Font::arial(9, true))
                   .named(QStringLiteral("frameTitle")));
    if (options.dateTime) {
        Element dt = Element::sys(SystemValue::DateTime, QRectF(w - rightW, rows[0], rightW, lineH), Align::Right);
        dt.text = QStringLiteral("Data/Hora: ");
        dt.mask = QStringLiteral("dd/mm/yyyy hh:nn:ss");
        header.add(dt.withFont(val).named(QStringLiteral("frameDateTime")));
    }
    if (options.showOperator) {
        Element op = Element::sys(SystemValue::Operator, QRectF(w - rightW, rows[1], rightW, lineH), Align::Right);
        op.text = options.operatorCaption;
        header.add(op.withFont(val).named(QStringLiteral("frameOperator")));
    }
    header.add(Element::sys(SystemValue::PageOfPages, QRectF(w - rightW, rows[2], rightW, lineH), Align::Right)
                   .withFont(cap)
                   .named(QStringLiteral("framePage")));
    if (!options.info.isEmpty()) {
        header.add(Element::label(QStringLiteral("INFORMAÇÕES:"), QRectF(x, infoTop, 25, 4.5)).withFont(cap));
        header.add(Element::label(options.info, QRectF(x + 25, infoTop, w - x - 25, 4.5))
                       .withFont(val)
                       .named(QStringLiteral("frameInfo")));
    }
    header.add(Element::hline(0, header.height - 0.8, w, 0.4));
    report.bands.prepend(header);

    Band footer(kFrameFooter, BandKind::PageFooter, 14);
    footer.add(Element::hline(0, 0.8, w, 0.4));
    footer.add(Element::label(entity.name, QRectF(0, 1.8, w, 4), Align::Center)
                   .withFont(Font::arial(8, true))
                   .named(QStringLiteral("frameFooterName")));
    double y = 5.8;
    if (options.showCnpjInFooter && !entity.cnpj.trimmed().isEmpty()) {
        footer.add(Element::label(QStringLiteral("CNPJ: ") + formatCnpj(entity.cnpj), QRectF(0, y, w, 3.8), Align::Center)
                       .withFont(Font::arial(7))
                       .named(QStringLiteral("frameFooterCnpj")));
        y += 3.8;
    }
    footer.add(Element::label(entity.address, QRectF(0, y, w, 3.8), Align::Center)
                   .withFont(Font::arial(7))
                   .named(QStringLiteral("frameFooterAddress")));
    footer.height = y + 4.2;
    report.bands.append(footer);
}

QString formatEntityAddress(const QString& street, const QString& number, const QString& district,
                            const QString& town, const QString& state)
{
    return street.trimmed() + QStringLiteral(", ") + number.trimmed() + QStringLiteral(" - ") + district.trimmed()
         + QStringLiteral(" - ") + town.trimmed() + QStringLiteral("/") + state.trimmed();
}

QList<QRectF> addRunTimeColumns(Report& report, const QString& headerBand, const QString& detailBand,
                                const QList<ColumnSpec>& columns, const QList<TotalsBand>& totals,
                                const ColumnPlacement& placement)
{
    Band* header = report.band(headerBand);
    Band* detail = report.band(detailBand);
    if (!header || !detail)
        throw std::invalid_argument("unknown band for run-time columns");
    QList<Band*> totalBands;
    for (const TotalsBand& t : totals) {
        Band* b = report.band(t.band);
        if (!b)
            throw std::invalid_argument("unknown totals band " + t.band.toStdString());
        totalBands << b;
    }
    const double bandWidth = report.width();
    QList<QRectF> rects;
    double top = placement.firstTop;
    double nextLeft = -1; // none placed on this line yet
    for (const ColumnSpec& c : columns) {
        if (c.field.trimmed().isEmpty())
            continue;
        double left = nextLeft < 0 ? placement.firstLeft : nextLeft + placement.gap;
        // The gaps count too: a column never runs past the edge of the band.
        if (left + c.width > bandWidth + 1e-9 && nextLeft >= 0) {
            top += placement.lineStep;
            left = placement.firstLeft;
        }
        const QRectF rect(left, top, c.width, placement.lineHeight);
        rects << rect;
        nextLeft = left + c.width;
        const Align align = c.money ? Align::Right : Align::Left;
        const QString mask = c.money && c.mask.isEmpty() ? QStringLiteral("###,##0.00") : c.mask;
        Element value = Element::column(c.field, rect, mask, align).withFont(placement.font);
        value.wordWrap = !c.money;
        value.autoGrow = !c.money;
        detail->add(value.named(QStringLiteral("col_") + c.field));
        Font titleFont = placement.font;
        titleFont.bold = true;
        header->add(Element::label(c.title, rect, align).withFont(titleFont).named(QStringLiteral("title_") + c.field));
        for (int i = 0; i < totalBands.size(); ++i) {
            if (!c.money)
                continue;
            const QString agg = QStringLiteral("sum_%1_%2").arg(c.field, totals[i].band);
            Aggregate a;
            a.name = agg;
            a.kind = AggregateKind::Sum;
            a.field = c.field;
            a.resetGroup = totals[i].resetGroup;
            report.aggregates.append(a);
            totalBands[i]->add(Element::sum(agg, rect, mask).withFont(titleFont).named(agg));
            totalBands[i]->height = std::max(totalBands[i]->height, rect.bottom() + 0.5);
        }
        header->height = std::max(header->height, rect.bottom() + 0.5);
        detail->height = std::max(detail->height, rect.bottom() + 0.5);
    }
    return rects;
}

} // namespace report
