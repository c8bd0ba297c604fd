#include "platform/report/Export.h"

#include "platform/report/Chart.h"
#include "platform/report/Format.h"
#include "platform/report/Painter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <xlsxwriter.h>

namespace report {

namespace export_impl {

bool isText(const PlacedElement& e)
{
    switch (e.element.kind) {
    case ElementKind::Label:
    case ElementKind::Field:
    case ElementKind::Expression:
    case ElementKind::Aggregate:
    case ElementKind::System:
        return !e.text.isEmpty();
    default:
        return false;
    }
}

// Elements of one band that share a line, top to bottom.
std::vector<std::vector<const PlacedElement*>> linesOf(const PlacedBand& band)
{
    std::vector<const PlacedElement*> items;
    for (const PlacedElement& e : band.elements)
        if (isText(e) && e.element.rotation == 0)
            items.push_back(&e);
    std::stable_sort(items.begin(), items.end(), [](auto a, auto b) {
        return a->element.rect.top() < b->element.rect.top();
    });
    std::vector<std::vector<const PlacedElement*>> lines;
    double lineTop = -1e9;
    for (const PlacedElement* e : items) {
        if (lines.empty() || e->element.rect.top() - lineTop > 1.5) {
            lines.emplace_back();
            lineTop = e->element.rect.top();
        }
        lines.back().push_back(e);
    }
    for (auto& l : lines)
        std::stable_sort(l.begin(), l.end(), [](auto a, auto b) { return a->element.rect.left() < b->element.rect.left(); });
    return lines;
}

// The bars a chart element shows on its page, as label and value.
std::vector<std::pair<QString, sys::Currency>> chartBars(const PlacedElement& e)
{
    std::vector<std::pair<QString, sys::Currency>> out;
    if (e.element.kind != ElementKind::Chart || !e.element.chart)
        return out;
    const ChartData& c = *e.element.chart;
    const int per = std::max(1, c.barsPerPage);
    const int n = int(std::min<size_t>(size_t(c.labels.size()), c.values.size()));
    for (int i = e.element.chartPage * per; i < std::min(n, (e.element.chartPage + 1) * per); ++i)
        out.emplace_back(c.labels[i], c.values[size_t(i)]);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

QString htmlEscape(const QString& s) { return s.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")); }

QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

bool skipForData(const PlacedBand& b, int page, int pages)
{
    if (b.repeated)
        return true;
    if (b.kind == BandKind::PageFooter)
        return true;
    if (b.kind == BandKind::PageHeader || (b.kind == BandKind::ColumnHeader && b.group < 0))
        return page > 0;
    Q_UNUSED(pages);
    return false;
}

// Gives each cell of each line (cells ordered by anchor) a sheet column and returns the
// number of columns. Anchors within a hair of each other form one position; adjacent
// positions closer than 3 mm merge into one column when no line holds both. A line
// holding several texts at one position gives that position as many columns.
template <class Cell>
int assignColumns(std::vector<std::vector<Cell>>& rows)
{
    constexpr double kSame = 0.25;  // mm: the same position, rounding apart
    constexpr double kNear = 3.0;   // mm: one column of the sheet when never on one line
    std::vector<double> anchors;
    for (const auto& row : rows)
        for (const Cell& c : row)
            anchors.push_back(c.anchor);
    std::sort(anchors.begin(), anchors.end());
    std::vector<double> positions; // first anchor of each position
    for (double a : anchors)
        if (positions.empty() || a - positions.back() > kSame)
            positions.push_back(a);
    if (positions.empty())
        return 0;
    auto positionOf = [&](double a) {
        const auto it = std::upper_bound(positions.begin(), positions.end(), a + 1e-9);
        return int(it - positions.begin()) - 1;
    };
    // Per position: the lines that use it (ascending) and the most texts one line puts there.
    const size_t np = positions.size();
    std::vector<std::vector<size_t>> linesAt(np);
    std::vector<int> multiplicity(np, 1);
    std::vector<std::vector<std::pair<int, int>>> slotOf(rows.size()); // per cell: position, slot
    for (size_t r = 0; r < rows.size(); ++r) {
        // Cells come ordered by anchor, so the texts of one position are neighbours.
        int lastPos = -1, slot = 0;
        for (const Cell& c : rows[r]) {
            const int pos = positionOf(c.anchor);
            slot = pos == lastPos ? slot + 1 : 0;
            lastPos = pos;
            slotOf[r].push_back({pos, slot});
            multiplicity[size_t(pos)] = std::max(multiplicity[size_t(pos)], slot + 1);
            if (slot == 0)
                linesAt[size_t(pos)].push_back(r);
        }
    }
    auto disjoint = [](const std::vector<size_t>& a, const std::vector<size_t>& b) {
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i] == b[j])
                return false;
            a[i] < b[j] ? ++i : ++j;
        }
        return true;
    };
    // Merge neighbouring positions into columns, left to right.
    std::vector<int> firstColumn(np, 0);
    int next = 0;
    size_t start = 0;
    while (start < np) {
        std::vector<size_t> used = linesAt[start];
        int width = multiplicity[start];
        size_t end = start + 1;
        while (end < np && positions[end] - positions[start] <= kNear && disjoint(used, linesAt[end])) {
            std::vector<size_t> merged;
            std::merge(used.begin(), used.end(), linesAt[end].begin(), linesAt[end].end(), std::back_inserter(merged));
            used = std::move(merged);
            width = std::max(width, multiplicity[end]);
            ++end;
        }
        for (size_t p = start; p < end; ++p)
            firstColumn[p] = next;
        next += width;
        start = end;
    }
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i)
            rows[r][i].column = firstColumn[size_t(slotOf[r][i].first)] + slotOf[r][i].second;
    return next;
}

} // namespace export_impl

QString exportText(const Document& doc, const TextExportOptions& options)
{
    using namespace export_impl;
    QStringList out;
    const double colW = options.columnWidthMm > 0 ? options.columnWidthMm : 2.54;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QStringList pageLines;
        const auto page = doc.pageAt(p);
        for (const PlacedBand& b : page->bands) {
            if (options.pageHeadersOnce && ((b.kind == BandKind::PageHeader && p > 0)
                                            || (b.kind == BandKind::PageFooter && p < doc.pageCount() - 1)))
                continue;
            for (const auto& line : linesOf(b)) {
                // A wrapped text spreads over as many lines as it needs.
                std::vector<QString> rows(1);
                for (const PlacedElement* e : line) {
                    const QRectF& r = e->element.rect;
                    const int width = std::max(1, int(std::lround(r.width() / colW)));
                    QStringList parts;
                    if (e->element.wordWrap) {
                        QString cur;
                        for (const QString& word : e->text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                            if (!cur.isEmpty() && cur.size() + 1 + word.size() > width) {
                                parts << cur;
                                cur.clear();
                            }
                            cur += (cur.isEmpty() ? QString() : QStringLiteral(" ")) + word;
                        }
                        if (!cur.isEmpty())
                            parts << cur;
                    } else {
                        parts = e->text.split(u'\n');
                    }
                    for (int k = 0; k < parts.size(); ++k) {
                        if (size_t(k) >= rows.size())
                            rows.resize(size_t(k) + 1);
                        QString& row = rows[size_t(k)];
                        const QString& t = parts[k];
                        int start = int(std::lround(r.left() / colW));
                        if (e->element.align == Align::Right)
                            start = int(std::lround(r.right() / colW)) - int(t.size());
                        else if (e->element.align == Align::Center)
                            start = int(std::lround(r.center().x() / colW)) - int(t.size()) / 2;
                        // Never overwrite what is already on the line: texts keep a blank between them.
                        const int used = int(row.trimmed().isEmpty() ? 0 : row.size() + 1);
                        start = std::max({0, start, used});
                        if (row.size() < start)
                            row += QString(start - row.size(), u' ');
                        row += t;
                    }
                }
                for (const QString& r : rows)
                    pageLines << r;
            }
            for (const PlacedElement& e : b.elements) {
                const auto bars = chartBars(e);
                if (!bars.empty() && !e.element.chart->title.isEmpty())
                    pageLines << e.element.chart->title;
                for (const auto& [label, value] : bars) {
                    const QString amount = formatNumber(value, e.element.chart->valueMask);
                    pageLines << label.leftJustified(40) + amount.rightJustified(20);
                }
            }
        }
        out << pageLines.join(u'\n');
    }
    QString text = out.join(options.formFeedBetweenPages ? QStringLiteral("\n\f") : QStringLiteral("\n\n"));
    if (!text.isEmpty())
        text += u'\n';
    return text;
}

bool writeText(const Document& doc, const QString& path, QString* error, const TextExportOptions& options)
{
    return export_impl::writeFile(path, exportText(doc, options).toUtf8(), error);
}

QString exportHtml(const Document& doc)
{
    using namespace export_impl;
    const QSizeF paper = doc.page.paperSize();
    QString h;
    QTextStream s(&h);
    s << "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>" << htmlEscape(doc.title)
      << "</title>\n<style>body{background:#888;margin:0}"
         ".page{position:relative;background:#fff;margin:8mm auto;overflow:hidden;page-break-after:always}"
         ".e{position:absolute;white-space:nowrap;overflow:visible;box-sizing:border-box}"
         ".w{white-space:normal}"
         "@media print{body{background:#fff}.page{margin:0}}</style></head><body>\n";
    for (int p = 0; p < doc.pageCount(); ++p) {
        s << "<div class=\"page\" style=\"width:" << mm(paper.width()) << ";height:" << mm(paper.height()) << "\">\n";
        const auto page = doc.pageAt(p);
        for (const PlacedBand& b : page->bands) {
            if (b.background.isValid())
                s << "<div class=\"e\" style=\"left:" << mm(b.rect.left()) << ";top:" << mm(b.rect.top())
                  << ";width:" << mm(b.rect.width()) << ";height:" << mm(b.rect.height())
                  << ";background:" << b.background.name() << "\"></div>\n";
            if (b.borderTop || b.borderBottom)
                s << "<div class=\"e\" style=\"left:" << mm(b.rect.left()) << ";top:" << mm(b.rect.top())
                  << ";width:" << mm(b.rect.width()) << ";height:" << mm(b.rect.height())
                  << (b.borderTop ? ";border-top:0.2mm solid #000" : "")
                  << (b.borderBottom ? ";border-bottom:0.2mm solid #000" : "") << "\"></div>\n";
            for (const PlacedElement& pe : b.elements) {
                const ElementLook& e = pe.element;
                const QRectF& r = e.rect;
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                    .arg(mm(r.left()), mm(r.top()), mm(std::max(r.width(), 0.2)), mm(std::max(r.height(), 0.2)));
                switch (e.kind) {
                case ElementKind::Line:
                    if (r.height() <= 0.01)
                        style = QStringLiteral("left:%1;top:%2;width:%3;height:0;border-top:%4 solid %5")
                                    .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(e.penWidth), e.color.name());
                    else
                        style = QStringLiteral("left:%1;top:%2;width:0;height:%3;border-left:%4 solid %5")
                                    .arg(mm(r.left()), mm(r.top()), mm(r.height()), mm(e.penWidth), e.color.name());
                    s << "<div class=\"e\" style=\"" << style << "\"></div>\n";
                    break;
                case ElementKind::Box:
                    s << "<div class=\"e\" style=\"" << style << ";border:" << mm(e.penWidth) << " solid "
                      << e.color.name() << (e.background.isValid() ? ";background:" + e.background.name() : QString())
                      << "\"></div>\n";
                    break;
                case ElementKind::Chart: {
                    if (!e.chart)
                        break;
                    const double dpi = 150;
                    QImage img(qRound(r.width() * dpi / 25.4), qRound(r.height() * dpi / 25.4), QImage::Format_RGB32);
                    img.fill(Qt::white);
                    {
                        QPainter painter(&img);
                        paintChart(painter, *e.chart, e.chartPage, QRectF(QPointF(0, 0), img.size()), dpi);
                    }
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    img.save(&buf, "PNG");
                    s << "<img class=\"e\" style=\"" << style << "\" src=\"data:image/png;base64,"
                      << QString::fromLatin1(png.toBase64()) << "\" alt=\"" << htmlEscape(e.chart->title) << "\">\n";
                    break;
                }
                case ElementKind::Image: {
                    QImage img = QImage::fromData(pe.imageData);
                    if (img.isNull())
                        break;
                    QByteArray png;
                    QBuffer buf(&png);
                    buf.open(QIODevice::WriteOnly);
                    img.save(&buf, "PNG");
                    s << "<img class=\"e\" style=\"" << style << ";object-fit:" << (e.keepAspect ? "contain" : "fill")
                      << "\" src=\"data:image/png;base64," << QString::fromLatin1(png.toBase64()) << "\" alt=\"\">\n";
                    break;
                }
                default: {
                    if (pe.text.isEmpty() && !e.background.isValid())
                        break;
                    const QFont f = e.font.toQFont();
                    const char* align = e.align == Align::Right ? "right" : e.align == Align::Center ? "center"
                                      : e.align == Align::Justify ? "justify" : "left";
                    s << "<div class=\"e" << (e.wordWrap ? " w" : "") << "\" style=\"" << style
                      << ";font-family:'" << f.family() << "';font-size:" << QString::number(e.font.pointSize, 'f', 1)
                      << "pt;text-align:" << align << (e.font.bold ? ";font-weight:bold" : "")
                      << (e.font.italic ? ";font-style:italic" : "") << (e.font.underline ? ";text-decoration:underline" : "")
                      << ";color:" << e.color.name()
                      << (e.background.isValid() ? ";background:" + e.background.name() : QString())
                      << (e.rotation == 90 ? ";writing-mode:vertical-rl;transform:rotate(180deg)" : "")
                      << (e.rotation == 270 ? ";writing-mode:vertical-rl" : "")
                      << (e.wordWrap ? "" : ";line-height:" + mm(r.height())) << "\">" << htmlEscape(pe.text)
                      << "</div>\n";
                    break;
                }
                }
            }
        }
        s << "</div>\n";
    }
    s << "</body></html>\n";
    return h;
}

bool writeHtml(const Document& doc, const QString& path, QString* error)
{
    return export_impl::writeFile(path, exportHtml(doc).toUtf8(), error);
}

bool writeXlsx(const Document& doc, const QString& path, QString* error)
{
    using namespace export_impl;
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    // Columns: texts at nearly the same anchor (left edge, right edge for right-aligned
    // texts, centre for centred ones) on different lines share a column, so a column of
    // amounts stays one column of the sheet; two texts of one line never do, however
    // close they print, so every text keeps a cell of its own.
    struct Cell
    {
        const PlacedElement* e;
        double anchor;
        int column = 0;
    };
    std::vector<std::vector<Cell>> rows;
    // Chart bars become rows of their own (label, value) where the chart prints.
    std::vector<std::pair<size_t, std::pair<QString, sys::Currency>>> chartRows;
    // The cells point into the pages: a stored document's pages are held until written
    // (the columns are shared by the whole sheet).
    std::vector<std::shared_ptr<const Page>> held;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto page = doc.pageAt(p);
        held.push_back(page);
        for (const PlacedBand& b : page->bands) {
            if (skipForData(b, p, doc.pageCount()))
                continue;
            for (const PlacedElement& e : b.elements)
                for (const auto& bar : chartBars(e))
                    chartRows.push_back({rows.size(), bar});
            for (const auto& line : linesOf(b)) {
                std::vector<Cell> row;
                for (const PlacedElement* e : line) {
                    const QRectF& r = e->element.rect;
                    const double a = e->element.align == Align::Right ? r.right()
                                   : e->element.align == Align::Center ? r.center().x() : r.left();
                    row.push_back({e, a});
                }
                std::stable_sort(row.begin(), row.end(), [](const Cell& x, const Cell& y) {
                    return x.anchor < y.anchor
                        || (x.anchor == y.anchor && x.e->element.rect.left() < y.e->element.rect.left());
                });
                rows.push_back(std::move(row));
            }
        }
    }
    const int columnCount = assignColumns(rows);
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        return fail(QStringLiteral("arquivo não pode ser criado"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatório");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* integer = workbook_add_format(wb);
    format_set_num_format(integer, "0");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* boldMoney = workbook_add_format(wb);
    format_set_bold(boldMoney);
    format_set_num_format(boldMoney, "#,##0.00");

    std::vector<int> widths(size_t(std::max(columnCount, 2)), 8);
    lxw_error rc = LXW_NO_ERROR;
    // Sheet row of each printed line once the chart rows are slotted in before it.
    std::vector<size_t> sheetRow(rows.size() + 1);
    {
        size_t extra = 0, ci = 0;
        for (size_t r = 0; r <= rows.size(); ++r) {
            while (ci < chartRows.size() && chartRows[ci].first == r) {
                const lxw_row_t xr = lxw_row_t(r + extra);
                const QByteArray label = chartRows[ci].second.first.toUtf8();
                if (rc == LXW_NO_ERROR)
                    rc = worksheet_write_string(ws, xr, 0, label.constData(), nullptr);
                if (rc == LXW_NO_ERROR)
                    rc = worksheet_write_number(ws, xr, 1, double(chartRows[ci].second.second.toLongDouble()), money);
                widths[0] = std::max(widths[0], std::min(60, int(chartRows[ci].second.first.size()) + 2));
                ++extra;
                ++ci;
            }
            sheetRow[r] = r + extra;
        }
    }
    for (size_t r = 0; r < rows.size() && rc == LXW_NO_ERROR; ++r) {
        for (const Cell& c : rows[r]) {
            if (rc != LXW_NO_ERROR)
                break;
            const int col = c.column;
            const PlacedElement& pe = *c.e;
            const bool isBold = pe.element.font.bold;
            const lxw_row_t xr = lxw_row_t(sheetRow[r]);
            const lxw_col_t xc = lxw_col_t(col);
            // Typed cells; page numbers, dates and operator of the frame print as the text they show.
            auto writeTyped = [&]() -> bool {
                if (pe.element.kind == ElementKind::System)
                    return false;
                if (auto m = std::get_if<sys::Currency>(&pe.value)) {
                    rc = worksheet_write_number(ws, xr, xc, double(m->toLongDouble()), isBold ? boldMoney : money);
                } else if (auto i = std::get_if<std::int64_t>(&pe.value)) {
                    rc = worksheet_write_number(ws, xr, xc, double(*i), integer);
                } else if (auto d = std::get_if<double>(&pe.value)) {
                    rc = worksheet_write_number(ws, xr, xc, *d, nullptr);
                } else if (auto dt = std::get_if<QDate>(&pe.value); dt && dt->isValid()) {
                    lxw_datetime x{uint16_t(dt->year()), uint8_t(dt->month()), uint8_t(dt->day()), 0, 0, 0};
                    rc = worksheet_write_datetime(ws, xr, xc, &x, date);
                } else if (auto dtt = std::get_if<QDateTime>(&pe.value); dtt && dtt->isValid()) {
                    const QDate dd = dtt->date();
                    const QTime tt = dtt->time();
                    lxw_datetime x{uint16_t(dd.year()), uint8_t(dd.month()), uint8_t(dd.day()),
                                   uint8_t(tt.hour()), uint8_t(tt.minute()), double(tt.second())};
                    rc = worksheet_write_datetime(ws, xr, xc, &x, dateTime);
                } else {
                    return false;
                }
                return true;
            };
            const bool written = writeTyped();
            if (written) {
                widths[size_t(col)] = std::max(widths[size_t(col)], int(pe.text.size()) + 2);
                continue;
            }
            widths[size_t(col)] = std::max(widths[size_t(col)], std::min(60, int(pe.text.size()) + 2));
            const QByteArray utf8 = pe.text.toUtf8();
            rc = worksheet_write_string(ws, xr, xc, utf8.constData(), isBold ? bold : nullptr);
        }
    }
    for (size_t c = 0; c < widths.size() && rc == LXW_NO_ERROR; ++c)
        rc = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    const lxw_error closeRc = workbook_close(wb);
    if (rc != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    if (closeRc != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closeRc)));
    return true;
}

} // namespace report
