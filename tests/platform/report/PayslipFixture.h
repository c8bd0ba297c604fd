#pragma once

// A payslip-like run shared by the page-store tests and the report layer's benchmark:
// one bond per page, the page frame with the logo and "Página n de m", the bond's pay
// items, a filler computed from the lines printed, the bond's totals and a page total.

#include "ReportFixtures.h"

#include "platform/report/DataSource.h"

#include <memory>
#include <vector>

namespace report_fixtures {

using namespace report; // NOLINT: a fixture of the report tests and benchmark

inline const QStringList kColumns{"MATRICULA", "NOME", "CARGO", "EVENTO", "DESCRICAO", "REF", "VENC", "DESC"};

// Bond b's pay items: `items` rows, credits first, amounts varying with the bond.
inline std::vector<std::vector<Value>> payslipRows(int bonds, int items = 13)
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(size_t(bonds * items));
    for (int b = 1; b <= bonds; ++b)
        for (int i = 1; i <= items; ++i) {
            const bool credit = i <= 8;
            const auto amount = sys::Currency::fromCents(100000 + b * 37 + i * 101);
            rows.push_back({QStringLiteral("%1").arg(b, 7, 10, QChar(u'0')), QStringLiteral("SERVIDOR NÚMERO %1").arg(b),
                            QStringLiteral("CARGO %1").arg(b % 17), std::int64_t(i),
                            QStringLiteral("EVENTO DE PAGAMENTO %1").arg(i), QStringLiteral("%1d").arg(30 - i % 3),
                            credit ? Value(amount) : Value(), credit ? Value() : Value(amount)});
        }
    return rows;
}

inline report::DataSource table(const std::vector<std::vector<Value>>& rows)
{
    DataSource ds(kColumns);
    for (const auto& r : rows)
        ds.appendRow(r);
    return ds;
}

inline report::DataSource cursorOver(const std::vector<std::vector<Value>>& rows)
{
    auto next = std::make_shared<size_t>(0);
    return DataSource::cursor(
        kColumns,
        [&rows, next](std::vector<Value>& row) {
            if (*next >= rows.size())
                return false;
            row = rows[(*next)++];
            return true;
        },
        int(rows.size()));
}

// A payslip-like report: the page frame (logo, "Página n de m"), one bond per page
// kept together, its items, a filler computed from the lines printed, the bond's
// totals, a page total. Hooks read the previous row and the next row's key.
inline report::Report payslipReport()
{
    Report r;
    r.page = PageSetup::a4().margins(10, 8, 10, 8);
    r.operatorName = QStringLiteral("OPERADOR");
    r.printedAt = QDateTime(QDate(2026, 3, 31), QTime(10, 0, 0));
    FrameOptions fo;
    fo.title = QStringLiteral("CONTRACHEQUE");
    addPageFrame(r, report_fixtures::entity(), fo);
    const double w = r.width();
    Group bond{QStringLiteral("vinculo"), {QStringLiteral("MATRICULA")}};
    bond.keepTogether = true;
    bond.pageBreakAfter = true;
    r.groups << bond;
    r.aggregates << Aggregate{QStringLiteral("VENC"), AggregateKind::Sum, QStringLiteral("VENC"), {}, {}, 0}
                 << Aggregate{QStringLiteral("DESC"), AggregateKind::Sum, QStringLiteral("DESC"), {}, {}, 0}
                 << Aggregate{QStringLiteral("LINHAS"), AggregateKind::Count, {}, {}, {}, 0}
                 << Aggregate{QStringLiteral("VENC_PAGINA"), AggregateKind::Sum, QStringLiteral("VENC"), {}, {},
                              Aggregate::kPageTotal};

    Band head(QStringLiteral("cabecalho"), BandKind::GroupHeader, 12, 0);
    head.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 1, 25, 5)).bold());
    head.add(Element::column(QStringLiteral("NOME"), QRectF(27, 1, 90, 5)));
    head.add(Element::column(QStringLiteral("CARGO"), QRectF(120, 1, w - 120, 5)));
    head.add(Element::hline(0, 11, w));
    r.addBand(head);

    Band item(QStringLiteral("item"), BandKind::Detail, 4.5);
    item.add(Element::column(QStringLiteral("EVENTO"), QRectF(0, 0, 12, 4.5), QStringLiteral("000")));
    item.add(Element::column(QStringLiteral("DESCRICAO"), QRectF(14, 0, 80, 4.5)));
    item.add(Element::column(QStringLiteral("REF"), QRectF(96, 0, 20, 4.5), {}, Align::Right));
    item.add(Element::column(QStringLiteral("VENC"), QRectF(118, 0, 30, 4.5), QStringLiteral("#,##0.00"), Align::Right));
    item.add(Element::column(QStringLiteral("DESC"), QRectF(150, 0, 30, 4.5), QStringLiteral("#,##0.00"), Align::Right));
    item.add(Element::label(QString(), QRectF(182, 0, 8, 4.5)).named(QStringLiteral("marca")));
    item.add(Element::hline(0, 4.4, w).named(QStringLiteral("fim")));
    item.beforePrint = [](PrintContext& ctx) {
        // The last item of a bond is underlined (the next row's key), a credit after a
        // credit is marked (the previous row).
        ctx.band->element(QStringLiteral("fim"))->visible =
            ctx.data->value(ctx.row + 1, QStringLiteral("MATRICULA")) != ctx.value(QStringLiteral("MATRICULA"));
        const bool again = ctx.row > 0 && !isNull(ctx.data->value(ctx.row - 1, QStringLiteral("VENC")))
                        && !isNull(ctx.value(QStringLiteral("VENC")));
        ctx.band->element(QStringLiteral("marca"))->text = again ? QStringLiteral("*") : QString();
    };
    r.addBand(item);

    Band filler(QStringLiteral("enchimento"), BandKind::GroupFooter, 0, 0);
    filler.beforePrint = [](PrintContext& ctx) {
        ctx.band->height = 80 - 4.5 * double(std::get<std::int64_t>(ctx.aggregate(QStringLiteral("LINHAS"))));
    };
    r.addBand(filler);

    Band totals(QStringLiteral("totais"), BandKind::GroupFooter, 10, 0);
    totals.add(Element::sum(QStringLiteral("VENC"), QRectF(118, 1, 30, 5), QStringLiteral("#,##0.00")));
    totals.add(Element::sum(QStringLiteral("DESC"), QRectF(150, 1, 30, 5), QStringLiteral("#,##0.00")));
    totals.add(Element::expr(
        [](const DataSource&, int) { return Value(); }, QRectF(0, 1, 10, 5)));
    r.addBand(totals);

    Band pageTotal(QStringLiteral("total_pagina"), BandKind::ColumnFooter, 6);
    pageTotal.add(Element::label(QStringLiteral("Total da página:"), QRectF(80, 0, 36, 5)));
    pageTotal.add(Element::sum(QStringLiteral("VENC_PAGINA"), QRectF(118, 0, 30, 5), QStringLiteral("#,##0.00")));
    r.addBand(pageTotal);
    return r;
}

} // namespace report_fixtures
