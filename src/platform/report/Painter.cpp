#include "platform/report/Painter.h"
#include "platform/system/Heap.h"

#include <QFileInfo>
#include <QHash>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>


namespace report {

namespace painter_impl {

struct Scale
{
    double f; // device pixels per mm
    QRectF r(const QRectF& mm) const { return QRectF(mm.x() * f, mm.y() * f, mm.width() * f, mm.height() * f); }
    QPointF p(const QPointF& mm) const { return mm * f; }
    double d(double mm) const { return mm * f; }
};

int alignFlags(const ElementLook& e)
{
    int flags = 0;
    switch (e.align) {
    case Align::Left: flags |= Qt::AlignLeft; break;
    case Align::Center: flags |= Qt::AlignHCenter; break;
    case Align::Right: flags |= Qt::AlignRight; break;
    case Align::Justify: flags |= Qt::AlignJustify; break;
    }
    flags |= e.wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : Qt::AlignVCenter;
    return flags;
}

QPen pen(const ElementLook& e, const Scale& s)
{
    QPen p(e.color);
    p.setWidthF(std::max(0.5, s.d(e.penWidth)));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The font as painted, made once per run of elements sharing it (most of a page).
const QFont& qfont(const Font& f)
{
    thread_local Font last{QString(), -1};
    thread_local QFont font;
    if (f.pointSize != last.pointSize || f.bold != last.bold || f.italic != last.italic
        || f.underline != last.underline || f.family != last.family) {
        last = f;
        font = f.toQFont();
    }
    return font;
}

void paintText(QPainter& painter, const PlacedElement& pe, const Scale& s)
{
    const ElementLook& e = pe.element;
    const QRectF rect = s.r(e.rect);
    if (e.background.isValid())
        painter.fillRect(rect, e.background);
    if (pe.text.isEmpty())
        return;
    painter.setFont(qfont(e.font));
    painter.setPen(e.color);
    if (!pe.lines.isEmpty() && e.rotation == 0) {
        // Lines broken by the layout: drawn one by one at the layout's line height. A
        // text of fixed size shows the lines that fit (at least the first).
        const double lh = s.d(pe.lineHeight);
        int hAlign = Qt::AlignLeft;
        if (e.align == Align::Center)
            hAlign = Qt::AlignHCenter;
        else if (e.align == Align::Right)
            hAlign = Qt::AlignRight;
        const int shown = e.autoGrow ? int(pe.lines.size())
                                     : std::clamp(int((rect.height() + 0.01) / std::max(lh, 0.01)), 1, int(pe.lines.size()));
        const QFontMetricsF fm(painter.font(), painter.device());
        for (int i = 0; i < shown; ++i) {
            const QRectF lineRect(rect.left(), rect.top() + i * lh, rect.width(), lh);
            const QString& line = pe.lines[i];
            const bool lastOfParagraph = i >= pe.paragraphEnds.size() || pe.paragraphEnds[i];
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (e.align == Align::Justify && !lastOfParagraph && words.size() > 1) {
                // Justified: the room left is shared between the gaps of the line.
                double used = 0;
                for (const QString& w : words)
                    used += fm.horizontalAdvance(w);
                const double gap = std::max(fm.horizontalAdvance(u' '), (rect.width() - used) / (words.size() - 1));
                double x = rect.left();
                for (const QString& w : words) {
                    painter.drawText(QRectF(x, lineRect.top(), fm.horizontalAdvance(w) + 1, lh),
                                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, w);
                    x += fm.horizontalAdvance(w) + gap;
                }
                continue;
            }
            painter.drawText(lineRect, hAlign | Qt::AlignVCenter | Qt::TextDontClip, line);
        }
        return;
    }
    // Never clip: a wrapped text measured on the reference device may need a hair more
    // room on another resolution, and a cut line would lose data.
    const int flags = alignFlags(e) | Qt::TextDontClip;
    if (e.rotation == 90 || e.rotation == 270) {
        painter.save();
        if (e.rotation == 90) {
            painter.translate(rect.bottomLeft());
            painter.rotate(-90);
        } else {
            painter.translate(rect.topRight());
            painter.rotate(90);
        }
        painter.drawText(QRectF(0, 0, rect.height(), rect.width()), flags, pe.text);
        painter.restore();
        return;
    }
    painter.drawText(rect, flags, pe.text);
}

// Images decoded once per distinct bytes: a logo on every page is decoded once, and the
// PDF writer, which recognises the same image, embeds it once.
const QImage& decodedImage(const QByteArray& bytes)
{
    thread_local QHash<QByteArray, QImage> cache;
    auto it = cache.constFind(bytes);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 64) // photos of a long run: keep the memory bounded
        cache.clear();
    return *cache.insert(bytes, QImage::fromData(bytes));
}

void paintImage(QPainter& painter, const PlacedElement& pe, const Scale& s)
{
    if (pe.imageData.isEmpty())
        return;
    const QImage& img = decodedImage(pe.imageData);
    if (img.isNull())
        return;
    QRectF target = s.r(pe.element.rect);
    if (pe.element.keepAspect) {
        QSizeF size = img.size();
        size.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.topLeft() + QPointF((target.width() - size.width()) / 2, (target.height() - size.height()) / 2),
                        size);
    }
    painter.drawImage(target, img);
}

// The bars from the rectangle's left edge, each module `moduleWidth` mm wide,
// as filled rectangles.
void paintBarcode(QPainter& painter, const PlacedElement& pe, const Scale& s)
{
    const ElementLook& e = pe.element;
    const std::vector<int> modulos = barcodeModules(e.symbology, pe.text);
    double x = e.rect.left();
    for (std::size_t i = 0; i < modulos.size(); ++i) {
        const double w = modulos[i] * e.moduleWidth;
        if (i % 2 == 0)
            painter.fillRect(s.r(QRectF(x, e.rect.top(), w, e.rect.height())), e.color);
        x += w;
    }
}

} // namespace painter_impl

void paintPage(QPainter& painter, const Document& doc, int page, double dpi)
{
    using namespace painter_impl;
    if (page < 0 || page >= doc.pageCount())
        return;
    const Scale s{dpi / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const auto placed = doc.pageAt(page);
    for (const PlacedBand& b : placed->bands) {
        const QRectF br = s.r(b.rect);
        if (b.background.isValid())
            painter.fillRect(br, b.background);
        for (const PlacedElement& pe : b.elements) {
            const ElementLook& e = pe.element;
            switch (e.kind) {
            case ElementKind::Line:
                painter.setPen(pen(e, s));
                painter.drawLine(s.p(e.rect.topLeft()), s.p(e.rect.bottomRight()));
                break;
            case ElementKind::Box:
                painter.setPen(e.penWidth > 0 ? pen(e, s) : QPen(Qt::NoPen));
                painter.setBrush(e.background.isValid() ? QBrush(e.background) : QBrush(Qt::NoBrush));
                painter.drawRect(s.r(e.rect));
                painter.setBrush(Qt::NoBrush);
                break;
            case ElementKind::Image:
                paintImage(painter, pe, s);
                break;
            case ElementKind::Chart:
                if (e.chart)
                    paintChart(painter, *e.chart, e.chartPage, s.r(e.rect), dpi);
                break;
            case ElementKind::Barcode:
                paintBarcode(painter, pe, s);
                break;
            default:
                paintText(painter, pe, s);
                break;
            }
        }
        QPen border(Qt::black);
        border.setWidthF(std::max(0.5, s.d(0.2)));
        painter.setPen(border);
        if (b.borderTop)
            painter.drawLine(br.topLeft(), br.topRight());
        if (b.borderBottom)
            painter.drawLine(br.bottomLeft(), br.bottomRight());
    }
    painter.restore();
}

QImage renderPage(const Document& doc, int page, double dpi)
{
    const QSizeF mm = doc.page.paperSize();
    QImage img(qRound(mm.width() * dpi / 25.4), qRound(mm.height() * dpi / 25.4), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, doc, page, dpi);
    p.end();
    return img;
}

namespace painter_impl {
QPageLayout pageLayoutOf(const Document& doc)
{
    const QSizeF mm = doc.page.paperSize();
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    QPageSize size;
    switch (doc.page.paper) {
    case PaperSize::A4: size = QPageSize(QPageSize::A4); break;
    case PaperSize::Letter: size = QPageSize(QPageSize::Letter); break;
    case PaperSize::Legal: size = QPageSize(QPageSize::Legal); break;
    case PaperSize::Custom: size = QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch); break;
    }
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}
} // namespace painter_impl

bool writePdf(const Document& doc, const QString& path, QString* error, const Progress* progress)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString cannot = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName());
    // The PDF and print engines allocate and free their page-compression buffers (a few hundred
    // KB) on every page; kept on the heap, a long run does not spend its painting time in page
    // faults (measured: 3.2 against 1.2 ms a page).
    sys::keepLargeBuffersOnHeap();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(cannot);
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Zevor Ozoze"));
    writer.setPageLayout(painter_impl::pageLayoutOf(doc));
    QPainter painter;
    if (!painter.begin(&writer)) {
        file.cancelWriting();
        return fail(cannot);
    }
    const int pages = std::max(1, doc.pageCount());
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(p + 1, pages)) {
            painter.end();
            file.cancelWriting();
            return fail(cancelledText());
        }
        if (p > 0)
            writer.newPage();
        paintPage(painter, doc, p, writer.resolution());
    }
    if (!painter.end() || !file.commit())
        return fail(cannot);
    return true;
}

bool print(const Document& doc, QPrinter& printer, QString* error, const Progress* progress)
{
    // The PDF and print engines allocate and free their page-compression buffers (a few hundred
    // KB) on every page; kept on the heap, a long run does not spend its painting time in page
    // faults (measured: 3.2 against 1.2 ms a page).
    sys::keepLargeBuffersOnHeap();
    printer.setFullPage(true);
    printer.setPageLayout(painter_impl::pageLayoutOf(doc));
    if (printer.docName().isEmpty())
        printer.setDocName(doc.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Não foi possível iniciar a impressão.");
        return false;
    }
    int from = 1, to = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    bool first = true;
    for (int p = from; p <= to; ++p) {
        if (progress && !progress->go(p - from + 1, to - from + 1)) {
            printer.abort();
            painter.end();
            if (error)
                *error = cancelledText();
            return false;
        }
        if (!first && !printer.newPage()) {
            painter.end();
            if (error)
                *error = QStringLiteral("A impressão foi interrompida.");
            return false;
        }
        first = false;
        paintPage(painter, doc, p - 1, printer.resolution());
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Não foi possível concluir a impressão.");
        return false;
    }
    return true;
}

} // namespace report
