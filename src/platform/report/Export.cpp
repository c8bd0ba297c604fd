#include "platform/report/Export.h"

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/Format.h"
#include "platform/report/PageStore.h"
#include "platform/report/Painter.h"
#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTemporaryFile>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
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

namespace export_impl {

// One page of the text export, its lines joined by line ends.
QString textOfPage(const Page& page, int p, int pageCount, const TextExportOptions& options)
{
    QStringList pageLines;
    const double colW = options.columnWidthMm > 0 ? options.columnWidthMm : 2.54;
    for (const PlacedBand& b : page.bands) {
        if (options.pageHeadersOnce && ((b.kind == BandKind::PageHeader && p > 0)
                                        || (b.kind == BandKind::PageFooter && p < pageCount - 1)))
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
    return pageLines.join(u'\n');
}

// Writes the pages one by one: a page is read (from the page store when the document
// has one), written and let go of. False when the progress stops the run.
bool streamText(const Document& doc, QTextStream& out, const TextExportOptions& options, const Progress* progress)
{
    const int pages = doc.pageCount();
    const QString between = options.formFeedBetweenPages ? QStringLiteral("\n\f") : QStringLiteral("\n\n");
    bool written = false;
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(p + 1, pages))
            return false;
        const QString text = textOfPage(*doc.pageAt(p), p, pages, options);
        if (p > 0)
            out << between;
        out << text;
        written = written || p > 0 || !text.isEmpty();
    }
    if (written)
        out << u'\n';
    return true;
}

// Writes a file through `write` under a temporary name in the target's folder, renamed
// over the target at the end: a stopped or failed run leaves no file and an earlier
// file of that name as it was.
bool streamToFile(const QString& path, QString* error, const std::function<bool(QTextStream&)>& write)
{
    const QString cannot = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
    sys::PrivateSaveFile f(path);
    // Reports list persons and their pay: an export is its owner's alone.
    if (!f.open(QIODevice::WriteOnly) || !sys::makePrivate(f)) {
        if (error)
            *error = cannot;
        return false;
    }
    bool finished = false;
    try {
        QTextStream out(&f);
        out.setEncoding(QStringConverter::Utf8);
        finished = write(out);
        out.flush();
        if (finished && out.status() != QTextStream::Ok)
            throw std::runtime_error("write");
    } catch (const PageStoreError& e) {
        f.cancelWriting();
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    } catch (const std::exception&) {
        f.cancelWriting();
        if (error)
            *error = cannot;
        return false;
    }
    if (!finished) {
        f.cancelWriting();
        if (error)
            *error = cancelledText();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = cannot;
        return false;
    }
    return true;
}

} // namespace export_impl

QString exportText(const Document& doc, const TextExportOptions& options)
{
    QString text;
    QTextStream out(&text);
    export_impl::streamText(doc, out, options, nullptr);
    out.flush();
    return text;
}

QStringList exportTextPage(const Document& doc, int page, const TextExportOptions& options)
{
    const auto p = doc.pageAt(page);
    if (!p)
        return {};
    return export_impl::textOfPage(*p, page, doc.pageCount(), options).split(u'\n');
}

bool writeText(const Document& doc, const QString& path, QString* error, const TextExportOptions& options,
               const Progress* progress)
{
    return export_impl::streamToFile(path, error, [&](QTextStream& out) {
        return export_impl::streamText(doc, out, options, progress);
    });
}

namespace export_impl {

// Images as PNG in base64, each distinct image encoded once (a logo prints on every
// page); the last 16 distinct images are kept. Empty for bytes that are no image.
class PngCache
{
public:
    const QString& of(const QByteArray& bytes)
    {
        for (const auto& [key, png] : m_entries)
            if (key == bytes)
                return png;
        if (m_entries.size() >= 16)
            m_entries.erase(m_entries.begin());
        QString png;
        const QImage img = QImage::fromData(bytes);
        if (!img.isNull()) {
            QByteArray encoded;
            QBuffer buf(&encoded);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            png = QString::fromLatin1(encoded.toBase64());
        }
        m_entries.emplace_back(bytes, std::move(png));
        return m_entries.back().second;
    }

private:
    std::vector<std::pair<QByteArray, QString>> m_entries;
};

// The HTML file page by page, as streamText writes the text.
bool streamHtml(const Document& doc, QTextStream& s, const Progress* progress)
{
    const QSizeF paper = doc.page.paperSize();
    PngCache pngs;
    s << "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>" << htmlEscape(doc.title)
      << "</title>\n<style>body{background:#888;margin:0}"
         ".page{position:relative;background:#fff;margin:8mm auto;overflow:hidden;page-break-after:always}"
         ".e{position:absolute;white-space:nowrap;overflow:visible;box-sizing:border-box}"
         ".w{white-space:normal}"
         "@media print{body{background:#fff}.page{margin:0}}</style></head><body>\n";
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(p + 1, pages))
            return false;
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
                    const QString& png = pngs.of(pe.imageData);
                    if (png.isEmpty())
                        break;
                    s << "<img class=\"e\" style=\"" << style << ";object-fit:" << (e.keepAspect ? "contain" : "fill")
                      << "\" src=\"data:image/png;base64," << png << "\" alt=\"\">\n";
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
    return true;
}

} // namespace export_impl

QString exportHtml(const Document& doc)
{
    QString html;
    QTextStream out(&html);
    export_impl::streamHtml(doc, out, nullptr);
    out.flush();
    return html;
}

bool writeHtml(const Document& doc, const QString& path, QString* error, const Progress* progress)
{
    return export_impl::streamToFile(path, error, [&](QTextStream& out) {
        return export_impl::streamHtml(doc, out, progress);
    });
}

namespace export_impl {

// A value the sheet holds as a number or a date rather than as the text printed;
// page numbers, dates and operator of the frame keep the text they show.
bool isTypedValue(const PlacedElement& pe)
{
    if (pe.element.kind == ElementKind::System)
        return false;
    if (std::holds_alternative<sys::Currency>(pe.value) || std::holds_alternative<std::int64_t>(pe.value)
        || std::holds_alternative<double>(pe.value))
        return true;
    if (auto d = std::get_if<QDate>(&pe.value))
        return d->isValid();
    if (auto dt = std::get_if<QDateTime>(&pe.value))
        return dt->isValid();
    return false;
}

// A cell's width in the sheet (characters): its text and a margin, texts capped at 60.
int cellWidth(const PlacedElement& pe)
{
    return isTypedValue(pe) ? int(pe.text.size()) + 2 : std::min(60, int(pe.text.size()) + 2);
}

using ChartBar = std::pair<QString, sys::Currency>;

// The sheet's lines of one page, in order: per band, its chart's bars (label, value),
// then its printed lines, each line's texts with their anchors (left edge, right edge
// for right-aligned texts, centre for centred ones), ordered by anchor.
void sheetLinesOf(const Page& page, int p, int pageCount, const std::function<void(const ChartBar&)>& bar,
                  const std::function<void(std::vector<std::pair<const PlacedElement*, double>>&)>& line)
{
    for (const PlacedBand& b : page.bands) {
        if (skipForData(b, p, pageCount))
            continue;
        for (const PlacedElement& e : b.elements)
            for (const ChartBar& cb : chartBars(e))
                bar(cb);
        for (const auto& printed : linesOf(b)) {
            std::vector<std::pair<const PlacedElement*, double>> cells;
            for (const PlacedElement* e : printed) {
                const QRectF& r = e->element.rect;
                const double a = e->element.align == Align::Right ? r.right()
                               : e->element.align == Align::Center ? r.center().x() : r.left();
                cells.push_back({e, a});
            }
            std::stable_sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) {
                return x.second < y.second
                    || (x.second == y.second && x.first->element.rect.left() < y.first->element.rect.left());
            });
            line(cells);
        }
    }
}

} // namespace export_impl

bool writeXlsx(const Document& doc, const QString& path, QString* error, const Progress* progress)
{
    using namespace export_impl;
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar a planilha %1: %2").arg(QFileInfo(path).fileName(), why);
        return false;
    };
    auto stopped = [&] {
        if (error)
            *error = cancelledText();
        return false;
    };
    // Columns: texts at nearly the same anchor on different lines share a column, so a
    // column of amounts stays one column of the sheet; two texts of one line never do,
    // however close they print, so every text keeps a cell of its own. The columns are
    // shared by the whole sheet, so the pages are read twice: once for the anchors and
    // widths of every line (all that is kept of them), once to write the cells.
    struct Cell
    {
        double anchor;
        int width;
        int column = 0;
    };
    std::vector<std::vector<Cell>> rows;
    const int pages = doc.pageCount();
    lxw_workbook* wb = nullptr;
    try {
        int chartWidth = 0;
        for (int p = 0; p < pages; ++p) {
            if (progress && !progress->go(p + 1, 2 * pages))
                return stopped();
            sheetLinesOf(
                *doc.pageAt(p), p, pages,
                [&](const ChartBar& b) { chartWidth = std::max(chartWidth, std::min(60, int(b.first.size()) + 2)); },
                [&](std::vector<std::pair<const PlacedElement*, double>>& cells) {
                    std::vector<Cell> row;
                    row.reserve(cells.size());
                    for (const auto& [e, anchor] : cells)
                        row.push_back({anchor, cellWidth(*e)});
                    rows.push_back(std::move(row));
                });
        }
        const int columnCount = assignColumns(rows);
        std::vector<int> widths(size_t(std::max(columnCount, 2)), 8);
        widths[0] = std::max(widths[0], chartWidth);
        for (const auto& row : rows)
            for (const Cell& c : row)
                widths[size_t(c.column)] = std::max(widths[size_t(c.column)], c.width);

        // The workbook is written at its close to a temporary name beside the target,
        // renamed over it when complete.
        sys::removeLeftovers(path);
        QTemporaryFile target(sys::temporaryTemplate(path));
        if (!target.open())
            return fail(QStringLiteral("arquivo não pode ser criado"));
        const sys::WriteHold hold(target.handle());
        target.close();
        const QByteArray file = QFile::encodeName(target.fileName());
        wb = workbook_new(file.constData());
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

        lxw_error rc = LXW_NO_ERROR;
        lxw_row_t sheetRow = 0; // chart bars take sheet rows of their own before their band's lines
        size_t line = 0;
        auto writeCell = [&](const PlacedElement& pe, lxw_row_t xr, lxw_col_t xc) {
            const bool isBold = pe.element.font.bold;
            if (!isTypedValue(pe)) {
                const QByteArray utf8 = pe.text.toUtf8();
                return worksheet_write_string(ws, xr, xc, utf8.constData(), isBold ? bold : nullptr);
            }
            if (auto m = std::get_if<sys::Currency>(&pe.value))
                return worksheet_write_number(ws, xr, xc, double(m->toLongDouble()), isBold ? boldMoney : money);
            if (auto i = std::get_if<std::int64_t>(&pe.value))
                return worksheet_write_number(ws, xr, xc, double(*i), integer);
            if (auto d = std::get_if<double>(&pe.value))
                return worksheet_write_number(ws, xr, xc, *d, nullptr);
            if (auto dt = std::get_if<QDate>(&pe.value)) {
                lxw_datetime x{uint16_t(dt->year()), uint8_t(dt->month()), uint8_t(dt->day()), 0, 0, 0};
                return worksheet_write_datetime(ws, xr, xc, &x, date);
            }
            const QDateTime& dtt = std::get<QDateTime>(pe.value);
            const QDate dd = dtt.date();
            const QTime tt = dtt.time();
            lxw_datetime x{uint16_t(dd.year()), uint8_t(dd.month()), uint8_t(dd.day()), uint8_t(tt.hour()),
                           uint8_t(tt.minute()), double(tt.second())};
            return worksheet_write_datetime(ws, xr, xc, &x, dateTime);
        };
        for (int p = 0; p < pages && rc == LXW_NO_ERROR; ++p) {
            if (progress && !progress->go(pages + p + 1, 2 * pages)) {
                lxw_workbook_free(wb);
                return stopped();
            }
            sheetLinesOf(
                *doc.pageAt(p), p, pages,
                [&](const ChartBar& b) {
                    const QByteArray label = b.first.toUtf8();
                    if (rc == LXW_NO_ERROR)
                        rc = worksheet_write_string(ws, sheetRow, 0, label.constData(), nullptr);
                    if (rc == LXW_NO_ERROR)
                        rc = worksheet_write_number(ws, sheetRow, 1, double(b.second.toLongDouble()), money);
                    ++sheetRow;
                },
                [&](std::vector<std::pair<const PlacedElement*, double>>& cells) {
                    const std::vector<Cell>& placed = rows[line++];
                    for (size_t i = 0; i < cells.size() && rc == LXW_NO_ERROR; ++i)
                        rc = writeCell(*cells[i].first, sheetRow, lxw_col_t(placed[i].column));
                    ++sheetRow;
                });
        }
        for (size_t c = 0; c < widths.size() && rc == LXW_NO_ERROR; ++c)
            rc = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
        const lxw_error closeRc = workbook_close(wb);
        wb = nullptr;
        if (rc != LXW_NO_ERROR)
            return fail(QString::fromUtf8(lxw_strerror(rc)));
        if (closeRc != LXW_NO_ERROR)
            return fail(QString::fromUtf8(lxw_strerror(closeRc)));
        if (!sys::makePrivate(target.fileName()) || !sys::syncToDisk(target.fileName())
            || std::rename(file.constData(), QFile::encodeName(path).constData()) != 0)
            return fail(QStringLiteral("arquivo não pode ser criado"));
        target.setAutoRemove(false);
        return true;
    } catch (const PageStoreError& e) {
        if (wb)
            lxw_workbook_free(wb);
        return fail(QString::fromUtf8(e.what()));
    }
}

} // namespace report

namespace report {

namespace export_impl {

// Rich text measures: twips (1/1440 inch) for places and sizes, EMU (1/36000 mm) for
// the shapes' line widths.
int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }
long long emu(double mm) { return std::llround(mm * 36000.0); }

// A text as rich text: the characters of Windows-1252 as its bytes, any other as its
// Unicode number (with "?" for readers that know none); line ends as line breaks.
QString rtfEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += qc;
        } else if (c == u'\n') {
            out += QLatin1String("\\line ");
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += qc;
        } else if (const int b = sys::cp1252Byte(c); b >= 0x80) {
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QChar(u'0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(int(std::int16_t(c)));
        }
    }
    return out;
}

// The colour as a shape property reads it: red + green x 256 + blue x 65536.
long long shapeColor(const QColor& c) { return c.red() + c.green() * 256LL + c.blue() * 65536LL; }

// The fonts and text colours of the document, numbered as its tables list them.
struct RtfTables
{
    QStringList fonts{QStringLiteral("Arial")};
    QList<QRgb> colors{qRgb(0, 0, 0)}; // colour 1; colour 0 is the reader's automatic colour

    int font(const QString& family)
    {
        const QString f = family.trimmed().isEmpty() ? QStringLiteral("Arial") : family.trimmed();
        qsizetype i = fonts.indexOf(f);
        if (i < 0) {
            fonts << f;
            i = fonts.size() - 1;
        }
        return int(i);
    }
    int color(const QColor& c)
    {
        const QRgb rgb = (c.isValid() ? c : QColor(Qt::black)).rgb() | 0xff000000u;
        qsizetype i = colors.indexOf(rgb);
        if (i < 0) {
            colors << rgb;
            i = colors.size() - 1;
        }
        return int(i) + 1;
    }
};

// A picture of the document as rich text: its blip, its size in pixels and its bytes in
// hexadecimal. JPEG keeps its own bytes; any other image goes as PNG. The last 16
// distinct images are kept, so a logo on every page is encoded once.
class RtfPictures
{
public:
    struct Picture
    {
        QString blip;
        QSize pixels;
        QString hex;
    };

    const Picture& of(const QByteArray& bytes)
    {
        for (const auto& [key, pic] : m_entries)
            if (key == bytes)
                return pic;
        if (m_entries.size() >= 16)
            m_entries.erase(m_entries.begin());
        m_entries.emplace_back(bytes, encode(bytes, QImage::fromData(bytes)));
        return m_entries.back().second;
    }

    static Picture encode(const QByteArray& bytes, const QImage& img)
    {
        Picture p;
        if (img.isNull())
            return p;
        p.pixels = img.size();
        QByteArray data;
        if (bytes.startsWith("\xFF\xD8")) {
            p.blip = QStringLiteral("\\jpegblip");
            data = bytes;
        } else {
            p.blip = QStringLiteral("\\pngblip");
            QBuffer buf(&data);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
        }
        const QByteArray hex = data.toHex();
        p.hex.reserve(hex.size() + hex.size() / 128 + 1);
        for (qsizetype i = 0; i < hex.size(); i += 128)
            p.hex += QString::fromLatin1(hex.mid(i, 128)) + u'\n';
        return p;
    }

private:
    std::vector<std::pair<QByteArray, Picture>> m_entries;
};

// One page of the rich text: the texts and pictures as positioned frames, then the
// page's anchor paragraph holding its drawing shapes (behind the texts) and, but for
// the last page, the page break and the next page's first, empty paragraph.
class RtfPage
{
public:
    RtfPage(QTextStream& s, RtfTables& tables, RtfPictures& pictures) : m_s(s), m_tables(tables), m_pictures(pictures) {}

    void write(const Page& page, bool last)
    {
        m_shapes.clear();
        m_fills.clear();
        for (const PlacedBand& b : page.bands) {
            if (b.background.isValid())
                rect(b.rect, QColor(), 0, b.background);
            for (const PlacedElement& pe : b.elements)
                element(pe);
            if (b.borderTop)
                line(b.rect.topLeft(), b.rect.topRight(), Qt::black, 0.2);
            if (b.borderBottom)
                line(b.rect.bottomLeft(), b.rect.bottomRight(), Qt::black, 0.2);
        }
        m_s << "\\pard\\plain\\f0\\fs2 " << m_shapes << (last ? "" : "\\page") << "\\par\n";
        // The next page opens with a plain paragraph: a word processor that turns the break
        // into a break before the next paragraph finds a paragraph that can take it.
        if (!last)
            m_s << "\\pard\\plain\\f0\\fs2\\par\n";
    }

private:
    void element(const PlacedElement& pe)
    {
        const ElementLook& e = pe.element;
        switch (e.kind) {
        case ElementKind::Line:
            line(e.rect.topLeft(), e.rect.bottomRight(), e.color, e.penWidth);
            return;
        case ElementKind::Box:
            rect(e.rect.normalized(), e.color, e.penWidth, e.background);
            return;
        case ElementKind::Image: {
            if (pe.imageData.isEmpty())
                return;
            const RtfPictures::Picture& pic = m_pictures.of(pe.imageData);
            if (pic.hex.isEmpty())
                return;
            QRectF target = e.rect;
            if (e.keepAspect) {
                QSizeF size = pic.pixels;
                size.scale(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.topLeft() + QPointF((target.width() - size.width()) / 2,
                                                           (target.height() - size.height()) / 2),
                                size);
            }
            picture(pic, target);
            return;
        }
        case ElementKind::Chart: {
            if (!e.chart)
                return;
            const double dpi = 150;
            QImage img(qRound(e.rect.width() * dpi / 25.4), qRound(e.rect.height() * dpi / 25.4), QImage::Format_RGB32);
            if (img.isNull())
                return;
            img.fill(Qt::white);
            {
                QPainter painter(&img);
                paintChart(painter, *e.chart, e.chartPage, QRectF(QPointF(0, 0), img.size()), dpi);
            }
            picture(RtfPictures::encode(QByteArray(), img), e.rect);
            return;
        }
        case ElementKind::Barcode: {
            const std::vector<int> modules = barcodeModules(e.symbology, pe.text);
            double x = e.rect.left();
            for (std::size_t i = 0; i < modules.size(); ++i) {
                const double w = modules[i] * e.moduleWidth;
                if (i % 2 == 0) {
                    rect(QRectF(x, e.rect.top(), w, e.rect.height()), QColor(), 0, e.color);
                    m_fills.pop_back(); // a bar is no background
                }
                x += w;
            }
            return;
        }
        default:
            if (e.background.isValid())
                rect(e.rect, QColor(), 0, e.background);
            if (isText(pe))
                text(pe);
            return;
        }
    }

    // A text in a frame at its place: one line centred on its height as the painter
    // draws it, widened to the text's measure so the word processor does not wrap it;
    // a wrapped text in the lines the layout broke it into, at the layout's line height.
    void text(const PlacedElement& pe)
    {
        const ElementLook& e = pe.element;
        const Font& f = e.font;
        QRectF r = e.rect.normalized();
        QString body;
        double lineHeight = 0;
        const char* align = e.align == Align::Right ? "\\qr" : e.align == Align::Center ? "\\qc"
                          : e.align == Align::Justify ? "\\qj" : "\\ql";
        if (e.rotation == 90 || e.rotation == 270) {
            turned(pe);
            return;
        }
        if (!pe.lines.isEmpty()) {
            lineHeight = pe.lineHeight > 0 ? pe.lineHeight : textHeightMm(pe.lines.first(), f, 1e4, false);
            const int shown = e.autoGrow ? int(pe.lines.size())
                                         : std::clamp(int((r.height() + 0.01) / std::max(lineHeight, 0.01)), 1,
                                                      int(pe.lines.size()));
            for (int i = 0; i < shown; ++i) {
                const bool paragraphEnd = i >= pe.paragraphEnds.size() || pe.paragraphEnds[i];
                body += rtfEscaped(pe.lines[i]);
                if (i + 1 < shown) {
                    // Justified lines run on within their paragraph, which the word
                    // processor justifies; the others keep the layout's breaks.
                    if (e.align == Align::Justify)
                        body += paragraphEnd ? QStringLiteral("\\par ") : QStringLiteral(" ");
                    else
                        body += QStringLiteral("\\line ");
                }
            }
        } else {
            const QStringList parts = pe.text.split(u'\n');
            lineHeight = textHeightMm(parts.first(), f, 1e4, false);
            double widest = 0;
            for (const QString& part : parts)
                widest = std::max(widest, textWidthMm(part, f));
            const double width = std::max(r.width(), widest * 1.03 + 0.6);
            const double grow = width - r.width();
            if (e.align == Align::Right)
                r.setLeft(r.left() - grow);
            else if (e.align == Align::Center)
                r.setLeft(r.left() - grow / 2);
            r.setWidth(width);
            const double height = lineHeight * double(parts.size());
            if (!e.wordWrap && height < r.height())
                r.moveTop(r.top() + (r.height() - height) / 2);
            body = rtfEscaped(pe.text);
        }
        m_s << "\\pard\\plain\\pvpg\\phpg\\posx" << twips(std::max(0.0, r.left())) << "\\posy"
            << twips(std::max(0.0, r.top())) << "\\absw" << std::max(1, twips(r.width()));
        m_s << "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0" << align;
        if (const QColor behind = fillAt(e.rect.normalized().center()); behind.isValid())
            m_s << "\\cbpat" << m_tables.color(behind);
        if (lineHeight > 0)
            m_s << "\\sl-" << std::max(1, twips(lineHeight)) << "\\slmult0";
        m_s << "{\\f" << m_tables.font(f.family) << "\\fs" << std::max(2, int(std::lround(f.pointSize * 2)))
            << (f.bold ? "\\b" : "") << (f.italic ? "\\i" : "") << (f.underline ? "\\ul" : "") << "\\cf"
            << m_tables.color(e.color) << ' ' << body << "}\\par\n";
    }

    // The fill drawn so far under a point of the page; invalid where none is.
    QColor fillAt(const QPointF& at) const
    {
        for (auto f = m_fills.rbegin(); f != m_fills.rend(); ++f)
            if (f->first.contains(at))
                return f->second;
        return {};
    }

    // A turned text as a picture of itself: word processors differ on turned text in a
    // frame (one wraps it as a narrow column), a picture stands the same in every one.
    void turned(const PlacedElement& pe)
    {
        const ElementLook& e = pe.element;
        const QRectF r = e.rect.normalized();
        const double dpi = 300;
        QImage img(std::max(1, qRound(r.width() * dpi / 25.4)), std::max(1, qRound(r.height() * dpi / 25.4)),
                   QImage::Format_RGB32);
        const int dpm = qRound(dpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        const QColor behind = e.background.isValid() ? e.background : fillAt(r.center());
        img.fill(behind.isValid() ? behind : QColor(Qt::white));
        {
            QPainter painter(&img);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setFont(e.font.toQFont());
            painter.setPen(e.color);
            if (e.rotation == 90) {
                painter.translate(0, img.height());
                painter.rotate(-90);
            } else {
                painter.translate(img.width(), 0);
                painter.rotate(90);
            }
            int flags = e.align == Align::Right ? Qt::AlignRight : e.align == Align::Center ? Qt::AlignHCenter
                                                                                          : Qt::AlignLeft;
            flags |= e.wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : Qt::AlignVCenter;
            painter.drawText(QRectF(0, 0, img.height(), img.width()), flags | Qt::TextDontClip, pe.text);
        }
        picture(RtfPictures::encode(QByteArray(), img), r);
    }

    void picture(const RtfPictures::Picture& pic, const QRectF& r)
    {
        if (pic.hex.isEmpty() || r.width() <= 0 || r.height() <= 0)
            return;
        m_s << "\\pard\\plain\\pvpg\\phpg\\posx" << twips(std::max(0.0, r.left())) << "\\posy"
            << twips(std::max(0.0, r.top())) << "\\absw" << twips(r.width()) << "\\absh-" << twips(r.height())
            << "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0\\sl0{\\pict" << pic.blip << "\\picw" << pic.pixels.width()
            << "\\pich" << pic.pixels.height() << "\\picwgoal" << twips(r.width()) << "\\pichgoal" << twips(r.height())
            << '\n' << pic.hex << "}\\par\n";
    }

    // A drawing shape on the page, behind the texts; `r` in mm on the sheet.
    void shape(const QRectF& r, int type, const QString& properties)
    {
        m_shapes += QStringLiteral("{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4"
                                   "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0"
                                   "\\shpfblwtxt1\\shpz%5{\\sp{\\sn shapeType}{\\sv %6}}%7}}\n")
                        .arg(twips(r.left()))
                        .arg(twips(r.top()))
                        .arg(twips(r.right()))
                        .arg(twips(r.bottom()))
                        .arg(m_z++)
                        .arg(type)
                        .arg(properties);
    }

    static QString property(const char* name, long long value)
    {
        return QStringLiteral("{\\sp{\\sn %1}{\\sv %2}}").arg(QLatin1String(name)).arg(value);
    }

    void line(const QPointF& from, const QPointF& to, const QColor& color, double width)
    {
        const QRectF r = QRectF(from, to).normalized();
        QString p = property("fFilled", 0) + property("lineColor", shapeColor(color))
                  + property("lineWidth", emu(std::max(width, 0.1)));
        // The shape runs from its top-left to its bottom-right corner unless turned.
        if ((to.x() < from.x()) != (to.y() < from.y()) && r.width() > 0 && r.height() > 0)
            p += property("fFlipH", 1);
        shape(r, 20, p);
    }

    void rect(const QRectF& r, const QColor& lineColor, double lineWidth, const QColor& fill)
    {
        if (fill.isValid())
            m_fills.emplace_back(r, fill);
        QString p;
        p += property("fFilled", fill.isValid() ? 1 : 0);
        if (fill.isValid())
            p += property("fillColor", shapeColor(fill));
        if (lineWidth > 0 && lineColor.isValid())
            p += property("lineColor", shapeColor(lineColor)) + property("lineWidth", emu(lineWidth));
        else
            p += property("fLine", 0);
        shape(r, 1, p);
    }

    QTextStream& m_s;
    RtfTables& m_tables;
    RtfPictures& m_pictures;
    QString m_shapes;
    // The filled areas of the page so far: a word processor's text frame is opaque, so a
    // text over a fill takes the fill's colour as its paragraph's background.
    std::vector<std::pair<QRectF, QColor>> m_fills;
    int m_z = 0;
};

bool streamRtf(const Document& doc, QTextStream& s, const Progress* progress)
{
    const int pages = doc.pageCount();
    // First read: the fonts and colours the pages use, listed before the pages.
    RtfTables tables;
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(p + 1, 2 * pages))
            return false;
        for (const PlacedBand& b : doc.pageAt(p)->bands) {
            if (b.background.isValid())
                tables.color(b.background);
            for (const PlacedElement& pe : b.elements) {
                if (pe.element.background.isValid())
                    tables.color(pe.element.background);
                if (isText(pe)) {
                    tables.font(pe.element.font.family);
                    tables.color(pe.element.color);
                }
            }
        }
    }
    const QSizeF paper = doc.page.paperSize();
    const bool landscape = paper.width() > paper.height();
    s << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < tables.fonts.size(); ++i) {
        const QString f = tables.fonts[i].toLower();
        const char* family = f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")) ? "\\fmodern"
                           : f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif")) ? "\\froman"
                                                                                                      : "\\fswiss";
        s << "{\\f" << i << family << "\\fcharset0 " << rtfEscaped(tables.fonts[i]) << ";}";
    }
    s << "}\n{\\colortbl;";
    for (const QRgb c : tables.colors)
        s << "\\red" << qRed(c) << "\\green" << qGreen(c) << "\\blue" << qBlue(c) << ';';
    s << "}\n{\\info{\\title " << rtfEscaped(doc.title) << "}}\n";
    const PageSetup& ps = doc.page;
    s << "\\paperw" << twips(paper.width()) << "\\paperh" << twips(paper.height()) << "\\margl" << twips(ps.marginLeft)
      << "\\margr" << twips(ps.marginRight) << "\\margt" << twips(ps.marginTop) << "\\margb" << twips(ps.marginBottom)
      << (landscape ? "\\landscape" : "") << "\\viewkind1\n\\sectd\\pgwsxn" << twips(paper.width()) << "\\pghsxn"
      << twips(paper.height()) << "\\marglsxn" << twips(ps.marginLeft) << "\\margrsxn" << twips(ps.marginRight)
      << "\\margtsxn" << twips(ps.marginTop) << "\\margbsxn" << twips(ps.marginBottom)
      << (landscape ? "\\lndscpsxn" : "") << '\n';
    // Second read: the pages.
    RtfPictures pictures;
    RtfPage writer(s, tables, pictures);
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(pages + p + 1, 2 * pages))
            return false;
        writer.write(*doc.pageAt(p), p == pages - 1);
    }
    if (pages == 0)
        s << "\\pard\\plain\\par\n";
    s << "}\n";
    return true;
}

} // namespace export_impl

QString exportRtf(const Document& doc)
{
    QString rtf;
    QTextStream out(&rtf);
    export_impl::streamRtf(doc, out, nullptr);
    out.flush();
    return rtf;
}

bool writeRtf(const Document& doc, const QString& path, QString* error, const Progress* progress)
{
    return export_impl::streamToFile(path, error, [&](QTextStream& out) {
        return export_impl::streamRtf(doc, out, progress);
    });
}

} // namespace report
