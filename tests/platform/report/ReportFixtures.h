/*
 * Gives the report tests one known payroll, as rows and as a report definition, plus the means to
 * check what comes out of it. payroll() builds the rows and payrollReport() the bands, groups and
 * totals that read them by column name, so a column renamed in one must be renamed in the other. A
 * test lays the two out into a Document, which paintWithQtWriter() can draw as a reference PDF and
 * run() can hand to outside tools once written to disk. The functions keep no state between calls,
 * and the dates and amounts are fixed, so a run does not depend on the clock.
 */
#pragma once

// Small report definitions and rows shared by the report tests.

#include "platform/report/Definition.h"
#include "platform/report/Layout.h"
#include "platform/report/PageFrame.h"
#include "platform/report/Painter.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>

namespace report_fixtures {

// A tool's standard output (pdftotext, pdffonts, qpdf...), or a text saying it failed.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished is also false when the program could not start or is still running after 30
    // seconds. The text returned then is not empty, so a missing tool shows up by name in the
    // failed comparison.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The document painted page by page straight on Qt's PDF writer (the reference the
// report layer's own runs are compared with).
inline void paintWithQtWriter(const report::Document& doc, const QString& path, QPageSize::PageSizeId size)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    // Set before the painter exists, because constructing the painter opens the first page with
    // the layout in force at that moment.
    writer.setPageLayout(QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The first page is already open, so a newPage() for page 0 would put a blank sheet in
        // front. Two pages take one call.
        if (p > 0)
            writer.newPage();
        report::paintPage(painter, doc, p, writer.resolution());
    }
}

inline QByteArray logoBytes(const char* format)
{
    // RGB32 carries no transparency, so a format without an alpha channel, such as JPEG, drops
    // nothing.
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(QColor(20, 60, 160));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

inline report::EntityInfo entity()
{
    // The logo must stay a JPEG: the RTF test counts one \jpegblip for each of the two pages.
    return report::EntityInfo{QStringLiteral("PREFEITURA MUNICIPAL DE SÃO TESTE"), QStringLiteral("12345678000195"),
                              report::formatEntityAddress(QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"),
                                                          QStringLiteral("CENTRO"), QStringLiteral("SÃO TESTE"),
                                                          QStringLiteral("CE")),
                              logoBytes("JPEG")};
}

// Two organs (each on its own page) with two sectors each, fifteen bonds per sector, a fixed amount per sector:
// sector totals 18.518,40 / 0,15 / 30.000,00 / 1.501,50, organ totals 18.518,55 and
// 31.501,50, grand total 50.020,05.
inline report::DataSource payroll(int perSector = 15)
{
    // Groups, columns, aggregates and the organ header's lambda look these names up.
    report::DataSource ds(QStringList{"ORGAO", "NOME_ORGAO", "SETOR", "MATRICULA", "NOME", "CPF", "ADMISSAO", "VALOR"});
    struct S
    {
        const char* organ;
        const char* organName;
        const char* sector;
        std::int64_t cents;
    };
    const S sectors[] = {{"01", "SECRETARIA DE ADMINISTRAÇÃO", "ADM-1", 123456},
                         {"01", "SECRETARIA DE ADMINISTRAÇÃO", "ADM-2", 1},
                         {"02", "SECRETARIA DE EDUCAÇÃO", "EDU-1", 200000},
                         {"02", "SECRETARIA DE EDUCAÇÃO", "EDU-2", 10010}};
    // Runs on across the sectors, so no MATRICULA repeats and the distinct count equals the row
    // count: 4 x 15 = 60 by default. It also keeps CPF at eleven digits, from 10000007919 for the
    // first row to 10000475140 for the sixtieth.
    int reg = 1;
    for (const S& s : sectors)
        for (int i = 0; i < perSector; ++i, ++reg)
            ds.appendRow({{"ORGAO", QString::fromUtf8(s.organ)},
                          {"NOME_ORGAO", QString::fromUtf8(s.organName)},
                          {"SETOR", QString::fromUtf8(s.sector)},
                          {"MATRICULA", QStringLiteral("%1").arg(reg, 7, 10, QChar(u'0'))},
                          {"NOME", QStringLiteral("SERVIDOR NÚMERO %1").arg(reg)},
                          {"CPF", QStringLiteral("%1").arg(10000000000LL + reg * 7919LL)},
                          {"ADMISSAO", QDate(2020, 1, 1).addDays(reg)},
                          {"VALOR", sys::Currency::fromCents(s.cents)}});
    return ds;
}

// The grouped demonstration report: page frame, column header on each page, organ
// and sector groups with their totals, a grand total and the count of bonds.
inline report::Report payrollReport()
{
    using namespace report;
    Report r;
    r.page = PageSetup::a4().margins(10, 8, 10, 8);
    r.operatorName = QStringLiteral("OPERADOR");
    r.printedAt = QDateTime(QDate(2024, 5, 31), QTime(17, 45, 0));
    FrameOptions fo;
    fo.title = QStringLiteral("FOLHA DE PAGAMENTO POR SETOR");
    addPageFrame(r, entity(), fo);
    // Elements on the right are placed back from this width. The fixed columns end at 125 + 22 =
    // 147 and Valor starts at w - 35, so below 182 they would overlap.
    const double w = r.width();
    const Font head = Font::arial(8, true);
    const Font body = Font::arial(8);

    // The left edges and widths here are repeated in the detail band; move a column in both or its
    // title no longer stands over its values.
    Band cols(QStringLiteral("columns"), BandKind::ColumnHeader, 6);
    cols.add(Element::label(QStringLiteral("Matrícula"), QRectF(0, 1, 20, 4)).withFont(head));
    cols.add(Element::label(QStringLiteral("Nome"), QRectF(22, 1, 70, 4)).withFont(head));
    cols.add(Element::label(QStringLiteral("CPF"), QRectF(95, 1, 28, 4)).withFont(head));
    cols.add(Element::label(QStringLiteral("Admissão"), QRectF(125, 1, 22, 4)).withFont(head));
    cols.add(Element::label(QStringLiteral("Valor"), QRectF(w - 35, 1, 35, 4), Align::Right).withFont(head));
    cols.add(Element::hline(0, 5.6, w));
    r.addBand(cols);

    // The order of insertion matters: organ becomes group 0 and sector group 1, the numbers that
    // the header and footer bands and resetGroup refer to.
    Group organ;
    organ.name = QStringLiteral("organ");
    organ.fields = QStringList{"ORGAO"};
    organ.pageBreakBefore = true;
    r.groups << organ;
    Group sector;
    sector.name = QStringLiteral("sector");
    // ORGAO is part of the key so that equal sector codes in two organs stay apart: 01/ADM-1 is
    // not 02/ADM-1.
    sector.fields = QStringList{"ORGAO", "SETOR"};
    r.groups << sector;

    Band oh(QStringLiteral("organHeader"), BandKind::GroupHeader, 6, 0);
    // The RTF test searches for this exact grey as 225 + 225 * 256 + 225 * 65536 and expects it
    // twice, once per organ.
    oh.background = QColor(225, 225, 225);
    // Joins two columns into one text, as in "Órgão: 01 - SECRETARIA DE ADMINISTRAÇÃO". std::get
    // needs both values to be QString, as payroll() stores them, and throws for another type.
    oh.add(Element::expr([](const DataSource& d, int row) {
               return Value(QStringLiteral("Órgão: %1 - %2")
                                .arg(std::get<QString>(d.value(row, "ORGAO")), std::get<QString>(d.value(row, "NOME_ORGAO"))));
           }, QRectF(1, 1, w - 2, 4)).withFont(Font::arial(9, true)));
    r.addBand(oh);
    Band sh(QStringLiteral("sectorHeader"), BandKind::GroupHeader, 5.5, 1);
    sh.add(Element::label(QStringLiteral("Setor:"), QRectF(2, 1, 12, 4)).withFont(head));
    sh.add(Element::column(QStringLiteral("SETOR"), QRectF(14, 1, 60, 4)).withFont(head));
    r.addBand(sh);

    Band detail(QStringLiteral("detail"), BandKind::Detail, 4.6);
    detail.add(Element::column(QStringLiteral("MATRICULA"), QRectF(0, 0.3, 20, 4)).withFont(body));
    detail.add(Element::column(QStringLiteral("NOME"), QRectF(22, 0.3, 70, 4)).withFont(body));
    // Eleven digit places in the mask, matching the eleven digits payroll() generates.
    detail.add(Element::column(QStringLiteral("CPF"), QRectF(95, 0.3, 28, 4), QStringLiteral("999.999.999-99")).withFont(body));
    detail.add(Element::column(QStringLiteral("ADMISSAO"), QRectF(125, 0.3, 22, 4)).withFont(body));
    // The mask is written with a comma for thousands and a point for decimals, though amounts
    // print the other way round, as in 50.020,05.
    detail.add(Element::column(QStringLiteral("VALOR"), QRectF(w - 35, 0.3, 35, 4), QStringLiteral("###,###,##0.00"), Align::Right)
                   .withFont(body));
    r.addBand(detail);

    // Leaves kind at its default, which adds the field up. reset is the index of the group whose
    // total starts afresh, and -1 runs through the whole report.
    auto sumOf = [](const QString& name, int reset) {
        Aggregate a;
        a.name = name;
        a.field = QStringLiteral("VALOR");
        a.resetGroup = reset;
        return a;
    };
    // The footers and the summary fetch these totals by name through Element::sum, so the
    // spellings must agree.
    r.aggregates << sumOf(QStringLiteral("sectorTotal"), 1) << sumOf(QStringLiteral("organTotal"), 0)
                 << sumOf(QStringLiteral("grandTotal"), -1);
    Aggregate bonds;
    bonds.name = QStringLiteral("bonds");
    bonds.kind = AggregateKind::DistinctCount;
    bonds.field = QStringLiteral("MATRICULA");
    r.aggregates << bonds;

    Band sf(QStringLiteral("sectorFooter"), BandKind::GroupFooter, 6, 1);
    sf.add(Element::hline(w - 60, 0.5, 60));
    sf.add(Element::label(QStringLiteral("Total do setor"), QRectF(w - 100, 1.2, 50, 4), Align::Right).withFont(head));
    // The right edge is w - 45 + 45 = w, the same as the Valor column's, so the total lines up
    // under the amounts. The label ends at w - 50, leaving a gap of 5.
    sf.add(Element::sum(QStringLiteral("sectorTotal"), QRectF(w - 45, 1.2, 45, 4), QStringLiteral("###,###,##0.00"))
               .withFont(head));
    r.addBand(sf);
    Band of(QStringLiteral("organFooter"), BandKind::GroupFooter, 7, 0);
    of.add(Element::label(QStringLiteral("Total do órgão"), QRectF(w - 100, 1.5, 50, 4), Align::Right).withFont(head));
    of.add(Element::sum(QStringLiteral("organTotal"), QRectF(w - 45, 1.5, 45, 4), QStringLiteral("###,###,##0.00"))
               .withFont(head));
    r.addBand(of);

    Band summary(QStringLiteral("summary"), BandKind::Summary, 9);
    summary.borderTop = true;
    summary.add(Element::label(QStringLiteral("TOTAL GERAL"), QRectF(0, 2, 40, 5)).withFont(Font::arial(9, true)));
    summary.add(Element::label(QStringLiteral("Vínculos:"), QRectF(60, 2, 20, 5)).withFont(head));
    // Left-aligned from 80, where the "Vínculos:" label ends, so the count reads straight on from
    // it.
    summary.add(Element::sum(QStringLiteral("bonds"), QRectF(80, 2, 15, 5), QString(), Align::Left).withFont(head));
    summary.add(Element::sum(QStringLiteral("grandTotal"), QRectF(w - 45, 2, 45, 5), QStringLiteral("###,###,##0.00"))
                    .withFont(Font::arial(9, true)));
    r.addBand(summary);
    return r;
}

} // namespace report_fixtures
