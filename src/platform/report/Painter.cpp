#include "platform/report/Painter.h"
#include "platform/report/PdfWriter.h"
#include "platform/system/Heap.h"
#include "platform/system/PrivateFile.h"

#include <QFileInfo>
#include <QHash>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <deque>
#include <memory>
#include <unordered_map>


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

bool sameFont(const Font& a, const Font& b)
{
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
        && a.family == b.family;
}

struct TextHash
{
    size_t operator()(const QString& s) const noexcept { return qHash(s); }
};

QPen pen(const ElementLook& e, const Scale& s)
{
    QPen p(e.color);
    p.setWidthF(std::max(0.5, s.d(e.penWidth)));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The font as painted, made once per font of the run (a page alternates a few fonts).
const QFont& qfont(const Font& f)
{
    struct Made
    {
        Font font;
        QFont qfont;
    };
    thread_local std::deque<Made> made;
    for (const Made& m : made)
        if (sameFont(m.font, f))
            return m.qfont;
    if (made.size() >= 16)
        made.clear();
    made.push_back(Made{f, f.toQFont()});
    return made.back().qfont;
}

// Single lines of text shaped once per font, device resolution and text: a caption
// printed on every page, or a line repeated on every sheet, is laid out the first time
// and then only drawn. Bounded: when full, the texts not drawn again since the last
// sweep go.
class ShapedLines
{
public:
    struct Line
    {
        std::unique_ptr<QTextLayout> layout;
        double advance = 0; // as the line is drawn, trailing blanks included
        double height = 0;  // ascent plus descent
        bool reused = false;
        // The line's glyphs without its blanks, each where the line puts it: a blank
        // leaves no mark, and a PDF writer spends as much on one as on a letter.
        std::vector<QGlyphRun> ink;
    };

    // The line for `text` in the painter's font (described by `f`), laid out as QPainter
    // lays out a single line it draws in a rectangle.
    Line& line(QPainter& painter, const Font& f, const QString& text)
    {
        if (m_count >= kMaxLines)
            sweep();
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
        FontLines* fl = nullptr;
        for (FontLines& c : m_fonts)
            if (c.dpi == dpi && sameFont(c.font, f)) {
                fl = &c;
                break;
            }
        if (!fl) {
            if (m_fonts.size() >= kMaxFonts)
                clear();
            m_fonts.push_back(FontLines{f, dpi, {}});
            fl = &m_fonts.back();
        }
        auto it = fl->lines.find(text);
        if (it != fl->lines.end()) {
            it->second.reused = true;
            return it->second;
        }
        Line l;
        l.layout = std::make_unique<QTextLayout>(text, painter.font(), painter.device());
        l.layout->setCacheEnabled(true);
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        l.layout->setTextOption(option);
        l.layout->beginLayout();
        QTextLine tl = l.layout->createLine();
        tl.setLineWidth(0x01000000);
        tl.setPosition(QPointF(0, 0));
        l.layout->endLayout();
        l.advance = tl.horizontalAdvance();
        l.height = tl.ascent() + tl.descent();
        l.ink = inkOf(*l.layout);
        ++m_count;
        return fl->lines.emplace(text, std::move(l)).first->second;
    }

    void clear()
    {
        m_fonts.clear();
        m_count = 0;
    }

private:
    static std::vector<QGlyphRun> inkOf(const QTextLayout& layout)
    {
        std::vector<QGlyphRun> ink;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> blank = run.rawFont().glyphIndexesForString(QStringLiteral(" "));
            const quint32 b = blank.isEmpty() ? 0 : blank.front();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            QList<quint32> g;
            QList<QPointF> p;
            g.reserve(glyphs.size());
            p.reserve(glyphs.size());
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
                if (b == 0 || glyphs[i] != b) {
                    g << glyphs[i];
                    p << positions[i];
                }
            if (g.isEmpty())
                continue;
            QGlyphRun r = run;
            r.setGlyphIndexes(g);
            r.setPositions(p);
            ink.push_back(std::move(r));
        }
        return ink;
    }

    static constexpr size_t kMaxLines = 512;
    static constexpr size_t kMaxFonts = 32;
    struct FontLines
    {
        Font font;
        int dpi = 0;
        std::unordered_map<QString, Line, TextHash> lines;
    };

    void sweep()
    {
        m_count = 0;
        for (FontLines& fl : m_fonts) {
            for (auto it = fl.lines.begin(); it != fl.lines.end();) {
                if (!it->second.reused) {
                    it = fl.lines.erase(it);
                } else {
                    it->second.reused = false;
                    ++it;
                }
            }
            m_count += fl.lines.size();
        }
        if (m_count >= kMaxLines / 2)
            clear();
    }

    std::deque<FontLines> m_fonts;
    size_t m_count = 0;
};

// What one page's painting keeps between its elements: the font the painter holds (set
// again only when it changes, so the painter keeps the font it resolved for its device),
// and the run's shaped lines.
struct PageState
{
    Scale s;
    ShapedLines* lines = nullptr; // none: every text laid out as it is drawn
    pdf::GlyphSink* glyphs = nullptr; // where shaped lines go; none: the painter draws them
    Font font{QString(), -1};
    bool fontSet = false;

    void useFont(QPainter& painter, const Font& f)
    {
        if (fontSet && sameFont(f, font))
            return;
        painter.setFont(qfont(f));
        font = f;
        fontSet = true;
    }
};

// Whether QPainter would draw `text` in a rectangle as one plain line: no line or
// paragraph break, no tab or carriage return it would turn into a blank, no length
// variants, no right-to-left or complex script.
bool plainLine(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || u >= 0x0590 || u == 0x7f)
            return false;
    }
    return !text.isEmpty();
}

// Draws one line of text in `rect` aligned as QPainter::drawText(rect, flags, text) with
// Qt::AlignVCenter and Qt::TextDontClip would, its shaping kept for the next time.
// False, with nothing drawn, when that text or font needs QPainter's own handling.
bool drawPlainLine(QPainter& painter, PageState& st, const Font& f, const QRectF& rect, Align align,
                   const QString& text)
{
    if (!st.lines || f.underline || align == Align::Justify || !plainLine(text))
        return false;
    ShapedLines::Line& l = st.lines->line(painter, f, text);
    if (l.layout->lineCount() != 1)
        return false;
    double x = rect.x();
    if (align == Align::Right)
        x += rect.width() - l.advance;
    else if (align == Align::Center)
        x += (rect.width() - l.advance) / 2;
    const QPointF at(x, rect.y() + (rect.height() - l.height) / 2);
    for (const QGlyphRun& r : l.ink) {
        if (st.glyphs)
            st.glyphs->glyphs(at, r, painter.pen().color(), f);
        else
            painter.drawGlyphRun(at, r);
    }
    return true;
}

void paintText(QPainter& painter, const PlacedElement& pe, PageState& st)
{
    const Scale& s = st.s;
    const ElementLook& e = pe.element;
    const QRectF rect = s.r(e.rect);
    if (e.background.isValid())
        painter.fillRect(rect, e.background);
    if (pe.text.isEmpty())
        return;
    st.useFont(painter, e.font);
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
        for (int i = 0; i < shown; ++i) {
            const QRectF lineRect(rect.left(), rect.top() + i * lh, rect.width(), lh);
            const QString& line = pe.lines[i];
            const bool lastOfParagraph = i >= pe.paragraphEnds.size() || pe.paragraphEnds[i];
            if (e.align == Align::Justify && !lastOfParagraph) {
                const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
                if (words.size() > 1) {
                    // Justified: the room left is shared between the gaps of the line.
                    const QFontMetricsF fm(painter.font(), painter.device());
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
            }
            const Align lineAlign = e.align == Align::Justify ? Align::Left : e.align;
            if (!drawPlainLine(painter, st, e.font, lineRect, lineAlign, line))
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
    if (e.rotation == 0 && !e.wordWrap && drawPlainLine(painter, st, e.font, rect, e.align, pe.text))
        return;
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

namespace painter_impl {

// Straight lines waiting to be drawn, all with one pen (colour, width and cap).
class PendingLines
{
public:
    void add(QPainter& painter, const QColor& color, double width, Qt::PenCapStyle cap, const QLineF& line)
    {
        if (!m_lines.empty() && (color != m_color || width != m_width || cap != m_cap))
            draw(painter);
        m_color = color;
        m_width = width;
        m_cap = cap;
        m_lines.push_back(line);
    }

    void draw(QPainter& painter)
    {
        if (m_lines.empty())
            return;
        QPen p(m_color);
        p.setWidthF(m_width);
        p.setCapStyle(m_cap);
        painter.setPen(p);
        painter.drawLines(m_lines.data(), int(m_lines.size()));
        m_lines.clear();
    }

private:
    std::vector<QLineF> m_lines;
    QColor m_color;
    double m_width = 0;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
};

void paintPageWith(QPainter& painter, const Document& doc, int page, double dpi, ShapedLines* lines,
                   pdf::GlyphSink* glyphs = nullptr)
{
    if (page < 0 || page >= doc.pageCount())
        return;
    const Scale s{dpi / 25.4};
    PageState st{s, lines, glyphs};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const auto placed = doc.pageAt(page);
    // Lines in a row with one pen go to the painter in one call, still in their turn.
    PendingLines rules;
    for (const PlacedBand& b : placed->bands) {
        const QRectF br = s.r(b.rect);
        if (b.background.isValid()) {
            rules.draw(painter);
            painter.fillRect(br, b.background);
        }
        for (const PlacedElement& pe : b.elements) {
            const ElementLook& e = pe.element;
            if (e.kind == ElementKind::Line) {
                rules.add(painter, e.color, std::max(0.5, s.d(e.penWidth)), Qt::FlatCap,
                          QLineF(s.p(e.rect.topLeft()), s.p(e.rect.bottomRight())));
                continue;
            }
            rules.draw(painter);
            switch (e.kind) {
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
                st.fontSet = false;
                break;
            case ElementKind::Barcode:
                paintBarcode(painter, pe, s);
                break;
            default:
                paintText(painter, pe, st);
                break;
            }
        }
        // A band's borders keep QPen's own square caps.
        const double border = std::max(0.5, s.d(0.2));
        if (b.borderTop)
            rules.add(painter, Qt::black, border, Qt::SquareCap, QLineF(br.topLeft(), br.topRight()));
        if (b.borderBottom)
            rules.add(painter, Qt::black, border, Qt::SquareCap, QLineF(br.bottomLeft(), br.bottomRight()));
    }
    rules.draw(painter);
    painter.restore();
}

} // namespace painter_impl

void paintPage(QPainter& painter, const Document& doc, int page, double dpi)
{
    painter_impl::paintPageWith(painter, doc, page, dpi, nullptr);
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

namespace painter_impl {

enum class PdfResult { Written, Unsupported, Stopped, Failed };

// Every page of the document painted in turn (`newPage` before each page after the
// first); Unsupported as soon as `unsupported` says a page could not be drawn.
template<class NewPage, class Unsupported>
PdfResult paintPages(QPainter& painter, const Document& doc, const Progress* progress, int dpi,
                     pdf::GlyphSink* glyphs, NewPage newPage, Unsupported unsupported)
{
    ShapedLines lines; // the run's repeated texts shaped once
    const int pages = std::max(1, doc.pageCount());
    for (int p = 0; p < pages; ++p) {
        if (progress && !progress->go(p + 1, pages)) {
            painter.end();
            return PdfResult::Stopped;
        }
        if (p > 0)
            newPage();
        paintPageWith(painter, doc, p, dpi, &lines, glyphs);
        if (unsupported()) {
            painter.end();
            return PdfResult::Unsupported;
        }
    }
    return painter.end() ? PdfResult::Written : PdfResult::Failed;
}

// The document through the report layer's own PDF writer: texts, rules, rectangles and
// images. Unsupported, with nothing committed, as soon as a page draws anything else.
PdfResult writeOwnPdf(const Document& doc, QIODevice& file, const Progress* progress)
{
    constexpr int dpi = 600;
    pdf::Writer writer(file, pageLayoutOf(doc), dpi, doc.title, QStringLiteral("Zevor Ozoze"));
    QPainter painter;
    if (!painter.begin(&writer))
        return PdfResult::Unsupported;
    // A file that cannot be written stops the run as well.
    const PdfResult painted = paintPages(
        painter, doc, progress, dpi, &writer, [&] { writer.newPage(); },
        [&] { return writer.unsupported() || writer.failed(); });
    if (writer.failed())
        return PdfResult::Failed;
    if (painted != PdfResult::Written)
        return painted;
    return writer.finish() ? PdfResult::Written : PdfResult::Failed;
}

// The document through Qt's PDF writer, for whatever the own writer cannot draw.
PdfResult writeQtPdf(const Document& doc, QIODevice& file, const Progress* progress)
{
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Zevor Ozoze"));
    writer.setPageLayout(pageLayoutOf(doc));
    QPainter painter;
    if (!painter.begin(&writer))
        return PdfResult::Failed;
    return paintPages(
        painter, doc, progress, writer.resolution(), nullptr, [&] { writer.newPage(); }, [] { return false; });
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
    using painter_impl::PdfResult;
    for (const auto write : {&painter_impl::writeOwnPdf, &painter_impl::writeQtPdf}) {
        sys::PrivateSaveFile file(path);
        // A report lists persons and their pay: the PDF is its owner's alone.
        if (!file.open(QIODevice::WriteOnly) || !sys::makePrivate(file))
            return fail(cannot);
        const PdfResult result = write(doc, file, progress);
        if (result == PdfResult::Unsupported) {
            file.cancelWriting();
            continue;
        }
        if (result == PdfResult::Stopped) {
            file.cancelWriting();
            return fail(cancelledText());
        }
        if (result == PdfResult::Failed || !file.commit()) {
            file.cancelWriting();
            return fail(cannot);
        }
        return true;
    }
    return fail(cannot);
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
    painter_impl::ShapedLines lines; // the run's repeated texts shaped once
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
        painter_impl::paintPageWith(painter, doc, p - 1, printer.resolution(), &lines);
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Não foi possível concluir a impressão.");
        return false;
    }
    return true;
}

} // namespace report
