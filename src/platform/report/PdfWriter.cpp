/*
 * Turns the drawing of a report into a PDF, written piece by piece to a QIODevice. Rectangles,
 * lines and images arrive from QPainter through Engine, text through Writer::glyphs; both add
 * operators to one page stream in Impl, which goes out as objects when the page ends. Fonts,
 * shared resources, the page tree and the cross-reference table wait until finish(), because only
 * then are the glyphs used, the object numbers and the byte offsets known. Whatever the writer
 * cannot express sets a flag that stays set, so the caller has to ask unsupported() and failed()
 * before keeping the file.
 */
#include "platform/report/PdfWriter.h"
#include "platform/report/FontSubset.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGlyphRun>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPaintEngine>
#include <QRawFont>

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

namespace report::pdf {

namespace writer_impl {

// The level measured best for the report pages' content streams: on 5,000 attendance
// sheets level 6 took twice the time of level 1 for files 15-20 % smaller.
constexpr int kCompression = 1;

// A number with at most three decimals, as PDF writes it.
void num(std::string& s, double v)
{
    // Rounding to whole thousandths first leaves only integer work, so no exponent and no locale
    // can get into the output. -12.5 becomes -12500 and prints as "-12.5"; -0.0004 rounds to 0 and
    // prints as "0", without a sign.
    long long m = std::llround(v * 1000);
    if (m < 0) {
        s += '-';
        m = -m;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, m / 1000);
    s.append(buf, r.ptr);
    int frac = int(m % 1000);
    if (frac) {
        s += '.';
        char f[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int n = 3;
        // Trailing zeros go: 50 thousandths give the digits 050 and print as ".05". The loop ends
        // because frac is not zero, so one of the three digits isn't either.
        while (f[n - 1] == '0')
            --n;
        s.append(f, size_t(n));
    }
}

// For object numbers, counts and lengths, which must appear without a decimal part; it appends to
// the string like num().
void integer(std::string& s, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// A text string as UTF-16 in hexadecimal, with its byte-order mark.
std::string textString(const QString& text)
{
    // Hexadecimal needs no escaping whatever the title contains: "Aé" gives <FEFF004100E9>.
    // Characters beyond 16 bits are already surrogate pairs in a QString and come out as two
    // units, which is what UTF-16 asks for.
    std::string s = "<FEFF";
    static const char hex[] = "0123456789ABCDEF";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            s += hex[(u >> shift) & 0xf];
    }
    s += '>';
    return s;
}

// A name's characters that PDF allows unescaped (letters, digits and a few marks).
std::string nameOf(const QString& text)
{
    std::string s;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.')
            s += char(u);
    }
    // A font name may not be empty, so a name made only of dropped characters, such as one in a
    // non-Latin script, falls back to a fixed word.
    return s.empty() ? std::string("Font") : s;
}

// One zlib state serves the whole run: it is set up once and reset for each stream, which saves
// allocating its tables for every page. It cannot be copied, since two copies would free the same
// state.
class Deflater
{
public:
    Deflater() { deflateInit(&m_z, kCompression); }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The bytes compressed as one zlib stream (kept until the next call).
    const std::string& operator()(const char* data, size_t size)
    {
        deflateReset(&m_z);
        // deflateBound gives the largest size the result can have, so a single deflate call with
        // Z_FINISH completes the stream and no output loop is needed. The string is then cut to
        // the bytes really produced.
        m_out.resize(deflateBound(&m_z, uLong(size)));
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_z.avail_in = uInt(size);
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        deflate(&m_z, Z_FINISH);
        m_out.resize(m_out.size() - m_z.avail_out);
        return m_out;
    }

private:
    z_stream m_z{};
    std::string m_out;
};

// A face embedded once for the whole run, whatever sizes it is used at. Its index in Impl::fonts
// is also its resource name, /F0, /F1 and so on, so entries must not be moved or removed.
struct EmbeddedFont
{
    sfnt::TrueTypeFont ttf;
    QRawFont raw; // to find each glyph's character
    QString family;
    QString style;
    int weight = 0;
    QFont::Style slant = QFont::StyleNormal;
    // Per glyph, in whole thousandths of the em as Qt's writer gives them (text extraction
    // places its columns by these widths).
    std::vector<int> widths;
    // Per glyph, like widths: set by glyphs() as text is written and read by writeFont() to choose
    // what the subset, the width table and the character map hold.
    std::vector<bool> used;
};

} // namespace writer_impl

using namespace writer_impl;

// Declared ahead because the two types need each other: Impl owns the engine, and the engine keeps
// a reference to Impl.
class Engine;

// All the state of one PDF: the output and its offsets, the page in progress, and the fonts and
// images shared by the pages.
struct Writer::Impl
{
    QIODevice& out;
    int dpi;
    // Device coordinates are multiplied by this: at 600 dpi it is 0.12, so 100 pixels become 12
    // points.
    double k;           // points per device pixel
    QRect media;        // points
    QString title;
    QString creator;
    std::unique_ptr<Engine> engine;
    bool unsupported = false;
    bool failed = false;

    // The file.
    QByteArray buffer;
    qint64 written = 0;
    // The numbers 1 to 4 are taken from the start so that pages can refer to their parent and
    // resources long before those are written. The first newObject() therefore returns 5; entry 0
    // belongs to the free list.
    std::vector<qint64> offsets{0, 0, 0, 0, 0}; // by object number; 1 catalog, 2 pages, 3 resources, 4 info
    std::vector<int> pageObjects;
    Deflater deflater;

    // The page being painted.
    std::string content;
    // From here to the joins: what the page stream has already set, so that an operator is written
    // only when a value changes. The values of -1 match no real font, size, width or style and
    // force the first one out.
    bool inText = false;
    int font = -1;
    double fontSize = -1;
    QRgb fill = 0, stroke = 0;
    bool fillSet = false, strokeSet = false;
    double lineWidth = -1;
    int cap = -1, join = -1;

    // Fonts and images of the run.
    std::vector<EmbeddedFont> fonts;
    std::vector<std::pair<QRawFont, int>> rawFonts; // a few faces and sizes seen, each with its font
    // An image already in the file. Its position in the list gives its resource name, /Im0, /Im1
    // and so on, while `object` is its PDF object number.
    struct Image
    {
        qint64 key;
        int object;
    };
    std::vector<Image> images;

    Impl(QIODevice& o, int d) : out(o), dpi(d), k(72.0 / d) {}

    double X(double px) const { return px * k; }
    // PDF measures upwards from the bottom of the sheet, the painter downwards from the top. On a
    // page 842 points high, a y of 100 points becomes 742.
    double Y(double px) const { return media.height() - px * k; }

    // Only reserves a number; the offset is filled in by beginObject(). A number can thus be
    // referred to before its object is written, but each one reserved must be written before the
    // cross-reference table.
    int newObject()
    {
        offsets.push_back(0);
        return int(offsets.size() - 1);
    }

    void put(const char* s, qsizetype n)
    {
        buffer.append(s, n);
        // Small pieces are gathered and handed to the device in blocks of 256 KiB or more, and at
        // each page end.
        if (buffer.size() >= (1 << 18))
            flush();
    }
    void put(const std::string& s) { put(s.data(), qsizetype(s.size())); }
    void put(const char* s) { put(s, qsizetype(std::strlen(s))); }

    void flush()
    {
        if (buffer.isEmpty())
            return;
        // After the first failed write nothing more is sent to the device, but `written` still
        // advances, so the run can go on to its end and report the failure there.
        if (!failed && out.write(buffer) != buffer.size())
            failed = true;
        written += buffer.size();
        buffer.clear();
    }
    // Counted from this writer's own first byte, buffered bytes included. The offsets in the
    // cross-reference table come from here, so all output has to pass through put().
    qint64 at() const { return written + buffer.size(); }

    void beginObject(int n)
    {
        // The offset is taken before the object's first byte, so the object must follow at once
        // and be complete before another begins.
        offsets[size_t(n)] = at();
        std::string s;
        integer(s, n);
        s += " 0 obj\n";
        put(s);
    }

    // A stream object: `dict` holds the entries besides /Length and /Filter.
    void streamObject(int n, const std::string& dict, const char* data, size_t size, bool compress)
    {
        beginObject(n);
        const std::string* body = nullptr;
        std::string plain;
        if (compress)
            body = &deflater(data, size);
        else {
            plain.assign(data, size);
            body = &plain;
        }
        std::string s = "<<";
        s += dict;
        s += " /Length ";
        // /Length counts the bytes as stored, after compression, which is why the body is made
        // before the dictionary. The compressed body belongs to the deflater and must be written
        // before its next use.
        integer(s, qint64(body->size()));
        if (compress)
            s += " /Filter /FlateDecode";
        s += " >>\nstream\n";
        put(s);
        put(*body);
        put("\nendstream\nendobj\n");
    }

    // Each PDF page starts with the default graphics state, so everything remembered from the page
    // before must be forgotten. Otherwise a colour or font that was last set there would be taken
    // as set and left out.
    void startPage()
    {
        content.clear();
        inText = false;
        font = -1;
        fontSize = -1;
        fillSet = strokeSet = false;
        lineWidth = -1;
        cap = join = -1;
    }

    void endPage()
    {
        endText();
        const int contents = newObject();
        // The page's drawing is complete only now, so its stream goes out first and the page
        // object that points to it follows. The resources entry names object 3 for every page, so
        // a font or image met on a later page needs no change here.
        streamObject(contents, std::string(), content.data(), content.size(), true);
        const int page = newObject();
        beginObject(page);
        std::string s = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        integer(s, media.width());
        s += ' ';
        integer(s, media.height());
        s += "] /Resources 3 0 R /Contents ";
        integer(s, contents);
        s += " 0 R >>\nendobj\n";
        put(s);
        pageObjects.push_back(page);
        flush();
    }

    // Path and image operators are not allowed inside a text object, so rectangles, lines and
    // images close it first. Runs of text that follow each other share one object.
    void endText()
    {
        if (inText) {
            content += "ET\n";
            inText = false;
        }
    }

    static void rgb(std::string& s, QRgb c)
    {
        num(s, qRed(c) / 255.0);
        s += ' ';
        num(s, qGreen(c) / 255.0);
        s += ' ';
        num(s, qBlue(c) / 255.0);
    }

    // Besides answering, it marks the file as unsupported when the colour is even partly
    // transparent, since no operator for transparency is written.
    bool opaque(const QColor& c)
    {
        if (c.alpha() != 255) {
            unsupported = true;
            return false;
        }
        return true;
    }

    // Also called between BT and ET, where PDF allows colour changes. Alpha is dropped here, so
    // callers check opaque() first.
    void setFill(const QColor& c)
    {
        const QRgb v = c.rgb();
        if (fillSet && v == fill)
            return;
        rgb(content, v);
        content += " rg\n";
        fill = v;
        fillSet = true;
    }

    void setStroke(const QPen& pen)
    {
        const QRgb v = pen.color().rgb();
        if (!strokeSet || v != stroke) {
            rgb(content, v);
            content += " RG\n";
            stroke = v;
            strokeSet = true;
        }
        // Width 0 is PDF's thinnest line the device can draw, the counterpart of a cosmetic pen.
        // Other widths scale like coordinates: 2 pixels at 600 dpi are 0.24 points.
        const double w = pen.isCosmetic() ? 0 : pen.widthF() * k;
        if (w != lineWidth) {
            num(content, w);
            content += " w\n";
            lineWidth = w;
        }
        // PDF numbers caps as 0 flat, 1 round and 2 square, and joins below as 0 mitre, 1 round
        // and 2 bevel. Other Qt styles fall to 0.
        const int c = pen.capStyle() == Qt::SquareCap ? 2 : pen.capStyle() == Qt::RoundCap ? 1 : 0;
        if (c != cap) {
            integer(content, c);
            content += " J\n";
            cap = c;
        }
        const int j = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
        if (j != join) {
            integer(content, j);
            content += " j\n";
            join = j;
        }
    }

    void point(double x, double y)
    {
        num(content, X(x));
        content += ' ';
        num(content, Y(y));
    }

    void rects(const QRectF* r, int n, const QPen& pen, const QBrush& brush)
    {
        const bool filled = brush.style() != Qt::NoBrush;
        const bool stroked = pen.style() != Qt::NoPen;
        // Everything is checked before anything is written, so a refused shape leaves no
        // half-drawn path in the page. Only plain opaque colours and solid lines pass.
        if ((filled && (brush.style() != Qt::SolidPattern || !opaque(brush.color())))
            || (stroked && (pen.style() != Qt::SolidLine || !opaque(pen.color()) || pen.brush().style() != Qt::SolidPattern))) {
            unsupported = true;
            return;
        }
        if (!filled && !stroked)
            return;
        endText();
        if (filled)
            setFill(brush.color());
        if (stroked)
            setStroke(pen);
        for (int i = 0; i < n; ++i) {
            const QRectF& q = r[i];
            // A PDF rectangle starts at its lower left corner and grows upwards, so the painter's
            // bottom edge is the origin. At 72 dpi on a page 842 points high, a top of 100 and a
            // height of 50 give y = 692 and height 50.
            point(q.left(), q.bottom());
            content += ' ';
            num(content, q.width() * k);
            content += ' ';
            num(content, q.height() * k);
            content += filled && stroked ? " re B\n" : filled ? " re f\n" : " re S\n";
        }
    }

    void lines(const QLineF* l, int n, const QPen& pen)
    {
        if (pen.style() == Qt::NoPen)
            return;
        if (pen.style() != Qt::SolidLine || !opaque(pen.color()) || pen.brush().style() != Qt::SolidPattern) {
            unsupported = true;
            return;
        }
        endText();
        setStroke(pen);
        // The lines of one call form a single path that is stroked once at the end, so the pen has
        // to be set before the first of them.
        for (int i = 0; i < n; ++i) {
            point(l[i].x1(), l[i].y1());
            content += " m ";
            point(l[i].x2(), l[i].y2());
            content += " l\n";
        }
        content += "S\n";
    }

    int imageObject(const QImage& image)
    {
        // The cache key stays the same for copies that share their pixels, so a logo drawn on
        // every page is stored once. The value returned is the index in `images`, not the object
        // number.
        const qint64 key = image.cacheKey();
        for (const Image& i : images)
            if (i.key == key)
                return int(&i - images.data());
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        std::string pixels;
        pixels.reserve(size_t(rgb.width()) * size_t(rgb.height()) * 3);
        // Row by row, because QImage pads each row to a multiple of four bytes and PDF expects
        // none. Five RGB pixels use 15 bytes of a 16-byte row.
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), size_t(rgb.width()) * 3);
        int mask = 0;
        if (image.hasAlphaChannel()) {
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            std::string a;
            bool any = false;
            for (int y = 0; y < alpha.height(); ++y) {
                const char* line = reinterpret_cast<const char*>(alpha.constScanLine(y));
                a.append(line, size_t(alpha.width()));
            }
            for (const char c : a)
                any = any || uchar(c) != 255;
            // The opacity goes into a separate grey image, and only when some pixel is not fully
            // opaque; an alpha channel full of 255 would just add bytes.
            if (any) {
                mask = newObject();
                std::string dict = " /Type /XObject /Subtype /Image /Width ";
                integer(dict, alpha.width());
                dict += " /Height ";
                integer(dict, alpha.height());
                dict += " /ColorSpace /DeviceGray /BitsPerComponent 8";
                streamObject(mask, dict, a.data(), a.size(), true);
            }
        }
        const int object = newObject();
        std::string dict = " /Type /XObject /Subtype /Image /Width ";
        integer(dict, rgb.width());
        dict += " /Height ";
        integer(dict, rgb.height());
        dict += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (mask) {
            dict += " /SMask ";
            integer(dict, mask);
            dict += " 0 R";
        }
        // The image object goes straight to the file while the page is still being painted. That
        // works because the page's operators are held in `content` until endPage().
        streamObject(object, dict, pixels.data(), pixels.size(), true);
        images.push_back(Image{key, object});
        return int(images.size() - 1);
    }

    void image(const QRectF& r, const QImage& img, const QRectF& source)
    {
        if (img.isNull())
            return;
        // Only whole images are placed; drawing a part of one is left unsupported.
        if (source.toAlignedRect() != img.rect()) {
            unsupported = true;
            return;
        }
        endText();
        const int i = imageObject(img);
        // PDF draws an image into a square of side 1, so the matrix scales that square to the
        // wanted size and moves it to the lower left corner. q and Q keep the matrix from reaching
        // later drawing, and the remembered colours and widths stay true.
        content += "q ";
        num(content, r.width() * k);
        content += " 0 0 ";
        num(content, r.height() * k);
        content += ' ';
        point(r.left(), r.bottom());
        content += " cm /Im";
        integer(content, i);
        content += " Do Q\n";
    }

    // The font of a run, registered the first time; -1 when it cannot be embedded.
    int fontOf(const QRawFont& raw, const Font& asked)
    {
        // The quick path: the same face at the same size has been seen before. Another size of
        // that face misses here but finds its entry in `fonts` below, so both share one embedded
        // font.
        for (const auto& [r, f] : rawFonts)
            if (r == raw)
                return f;
        if (!raw.isValid())
            return -1;
        // A face the font system made up (bold or slanted from the regular one) is not
        // in the font file: such a text stays with Qt's writer.
        if ((asked.bold && raw.weight() < QFont::DemiBold) || (asked.italic && raw.style() == QFont::StyleNormal))
            return -1;
        int found = -1;
        const QString family = raw.familyName(), style = raw.styleName();
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].family == family && fonts[i].style == style && fonts[i].weight == raw.weight()
                && fonts[i].slant == raw.style()) {
                found = int(i);
                break;
            }
        if (found < 0) {
            auto ttf = sfnt::TrueTypeFont::read([&raw](const char* tag) { return raw.fontTable(tag); });
            if (!ttf)
                return -1;
            EmbeddedFont f{std::move(*ttf), raw, family, style, raw.weight(), raw.style(), {}, {}};
            f.widths.resize(size_t(f.ttf.glyphCount()));
            // Font units become thousandths: an advance of 1139 in a font of 2048 units per em
            // gives 556.15, stored as 556.
            for (int g = 0; g < f.ttf.glyphCount(); ++g)
                f.widths[size_t(g)] = int(std::lround(f.ttf.advance(quint32(g)) * 1000.0 / f.ttf.unitsPerEm()));
            f.used.assign(size_t(f.ttf.glyphCount()), false);
            fonts.push_back(std::move(f));
            found = int(fonts.size() - 1);
        }
        // Dropping this list costs only a new search; the indexes it held stay valid because
        // `fonts` is kept.
        if (rawFonts.size() >= 64)
            rawFonts.clear();
        rawFonts.emplace_back(raw, found);
        return found;
    }

    // Writes a run as TJ arrays, strings of glyph codes with corrections between them. It follows
    // the pen a PDF reader would have and steps in only where Qt placed a glyph elsewhere.
    void glyphs(const QPointF& at, const QGlyphRun& run, const QColor& color, const Font& asked)
    {
        if (unsupported)
            return;
        const QRawFont raw = run.rawFont();
        const int f = fontOf(raw, asked);
        // Besides unusable fonts, decorated and right-to-left runs are refused, since only glyphs
        // in their left-to-right order are written.
        if (f < 0 || run.isRightToLeft() || run.overline() || run.underline() || run.strikeOut() || !opaque(color)) {
            unsupported = true;
            return;
        }
        EmbeddedFont& ef = fonts[size_t(f)];
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const qsizetype n = std::min(ids.size(), positions.size());
        if (n == 0)
            return;
        const double size = raw.pixelSize() * k;
        if (!inText) {
            content += "BT\n";
            inText = true;
        }
        setFill(color);
        // The size counts as part of the font setting: the same face at another size needs a new
        // Tf.
        if (font != f || fontSize != size) {
            content += "/F";
            integer(content, f);
            content += ' ';
            num(content, size);
            content += " Tf\n";
            font = f;
            fontSize = size;
        }
        bool open = false;   // a TJ array is open
        bool inString = false;
        double penX = 0, lineY = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const quint32 g = ids[i];
            // Codes are written as two bytes and index the font's tables, so a larger glyph number
            // cannot be expressed.
            if (g >= quint32(ef.used.size()) || g > 0xffff) {
                unsupported = true;
                return;
            }
            const double x = X(at.x() + positions[i].x());
            const double y = Y(at.y() + positions[i].y());
            // A new baseline, or the first glyph, gets an absolute position through Tm. Glyphs on
            // the same baseline continue the open array.
            if (!open || std::abs(y - lineY) > 1e-6) {
                if (open)
                    content += inString ? ")]TJ\n" : "]TJ\n";
                content += "1 0 0 1 ";
                num(content, x);
                content += ' ';
                num(content, y);
                content += " Tm [";
                open = true;
                inString = false;
                penX = x;
                lineY = y;
            } else {
                // Moved only where the line's glyph stands off the pen by more than a
                // thousandth of the em (under 0.02 pt at the sizes reports print).
                const double adjust = std::round((penX - x) * 1000.0 / size * 10) / 10;
                if (std::abs(adjust) >= 1) {
                    if (inString)
                        content += ')';
                    inString = false;
                    // TJ numbers are thousandths of the font size and are subtracted from the
                    // position. At size 10 with the pen at 100 and the glyph at 100.5, the
                    // correction is -50, which moves the pen right by 0.5.
                    num(content, adjust);
                    penX -= adjust * size / 1000.0;
                }
            }
            if (!inString) {
                content += '(';
                inString = true;
            }
            // High byte first, as the Identity-H encoding reads it. The bytes can be any value, so
            // those with a meaning in a literal string are escaped: glyph 40 ends in the byte for
            // "(", and a bare carriage return would be read as a line feed.
            for (const char b : {char(g >> 8), char(g & 0xff)}) {
                switch (b) {
                case '(': content += "\\("; break;
                case ')': content += "\\)"; break;
                case '\\': content += "\\\\"; break;
                case '\r': content += "\\r"; break;
                case '\n': content += "\\n"; break;
                default: content += b; break;
                }
            }
            // The rounded width is used because the same value goes into the font's /W table, so
            // this pen moves as the reader's does and rounding errors do not build up along a
            // line.
            penX += ef.widths[g] * size / 1000.0;
            ef.used[g] = true;
        }
        content += inString ? ")]TJ\n" : "]TJ\n";
    }

    // Writes one font as five linked objects: the program, its descriptor, the descendant font
    // with the widths, the character map, and the Type0 font under the number given. It must run
    // after the last page, when `used` is complete.
    void writeFont(size_t index, int object)
    {
        EmbeddedFont& f = fonts[index];
        // Glyph 0 is the one shown for missing characters, and a TrueType font must have it even
        // when no text used it.
        f.used[0] = true;
        // The subset's tag: six capitals from the glyphs it holds.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (size_t g = 0; g < f.used.size(); ++g)
            if (f.used[g]) {
                const quint32 v = quint32(g);
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof v));
            }
        // With the index in the hash, two faces of which the same glyph numbers were used still
        // get their tags from different input.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&index), sizeof index));
        const QByteArray digest = hash.result();
        std::string name;
        for (int i = 0; i < 6; ++i)
            name += char('A' + uchar(digest[i]) % 26);
        name += '+';
        name += nameOf(f.ttf.postScriptName().isEmpty() ? f.family + f.style : f.ttf.postScriptName());

        const double scale = 1000.0 / f.ttf.unitsPerEm();
        // All four numbers are reserved first, so the dictionaries can name each other whatever
        // the order in which they are written.
        const int cid = newObject(), descriptor = newObject(), file = newObject(), unicode = newObject();

        const QByteArray program = f.ttf.subset(f.used);
        std::string dict = " /Length1 ";
        // /Length1 is the size of the font program before compression; streamObject() adds the
        // compressed one as /Length.
        integer(dict, program.size());
        streamObject(file, dict, program.constData(), size_t(program.size()), true);

        beginObject(descriptor);
        std::string s = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
        num(s, f.ttf.xMin() * scale);
        s += ' ';
        num(s, f.ttf.yMin() * scale);
        s += ' ';
        num(s, f.ttf.xMax() * scale);
        s += ' ';
        num(s, f.ttf.yMax() * scale);
        s += "] /ItalicAngle ";
        num(s, f.ttf.italicAngle());
        s += " /Ascent ";
        num(s, f.ttf.ascender() * scale);
        s += " /Descent ";
        num(s, f.ttf.descender() * scale);
        s += " /CapHeight ";
        num(s, f.ttf.ascender() * scale);
        s += " /StemV ";
        num(s, std::max(1, f.ttf.underlineThickness()) * scale);
        s += " /FontFile2 ";
        integer(s, file);
        s += " 0 R >>\nendobj\n";
        put(s);

        beginObject(cid);
        s = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        integer(s, descriptor);
        s += " 0 R /CIDToGIDMap /Identity /W [";
        // With the identity map a code is the glyph's own number, so the subset has to keep the
        // original numbering. Widths are grouped by runs of neighbouring glyphs: with 0, 36 and 37
        // used, the array reads 0 [w] 36 [w w]. Both branches advance g, so the loop header does
        // not.
        for (size_t g = 0; g < f.used.size();) {
            if (!f.used[g]) {
                ++g;
                continue;
            }
            integer(s, qint64(g));
            s += " [";
            for (bool first = true; g < f.used.size() && f.used[g]; ++g, first = false) {
                if (!first)
                    s += ' ';
                integer(s, f.widths[g]);
            }
            s += "] ";
        }
        s += "] >>\nendobj\n";
        put(s);

        // Each glyph's character: the lowest code the font maps to it.
        std::vector<char16_t> chars(f.used.size(), 0);
        std::vector<QChar> all;
        all.reserve(0x10000);
        // Every 16-bit code except the surrogates, which are no characters by themselves. Zero is
        // left out because it stands for "no character" in `chars`.
        for (char32_t u = 1; u < 0x10000; ++u)
            if (u < 0xd800 || u > 0xdfff)
                all.push_back(QChar(char16_t(u)));
        std::vector<quint32> ids(all.size(), 0);
        int count = int(ids.size());
        if (f.raw.glyphIndexesForChars(all.data(), int(all.size()), ids.data(), &count)) {
            for (size_t i = 0; i < all.size() && i < size_t(count); ++i) {
                const quint32 g = ids[i];
                // Codes are tried in rising order and the first one stays: if the space (0020) and
                // the no-break space (00A0) share a glyph, copied text gets 0020.
                if (g && g < chars.size() && f.used[g] && !chars[g])
                    chars[g] = all[i].unicode();
            }
        }
        std::vector<std::pair<quint32, char16_t>> map;
        // A glyph without a code of its own, such as some ligatures, gets no entry; it still
        // prints, but the map gives no character for it.
        for (size_t g = 0; g < chars.size(); ++g)
            if (chars[g])
                map.emplace_back(quint32(g), chars[g]);
        std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        static const char hex[] = "0123456789ABCDEF";
        const auto hex4 = [&](unsigned v) {
            cmap += '<';
            for (int shift = 12; shift >= 0; shift -= 4)
                cmap += hex[(v >> shift) & 0xf];
            cmap += '>';
        };
        // A bfchar block may hold at most 100 entries, so 250 glyphs go out as blocks of 100, 100
        // and 50.
        for (size_t i = 0; i < map.size(); i += 100) {
            const size_t end = std::min(map.size(), i + 100);
            integer(cmap, qint64(end - i));
            cmap += " beginbfchar\n";
            for (size_t j = i; j < end; ++j) {
                hex4(map[j].first);
                cmap += ' ';
                hex4(map[j].second);
                cmap += '\n';
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        streamObject(unicode, std::string(), cmap.data(), cmap.size(), true);

        beginObject(object);
        s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [";
        integer(s, cid);
        s += " 0 R] /ToUnicode ";
        integer(s, unicode);
        s += " 0 R >>\nendobj\n";
        put(s);
    }

    // Closes the last page and writes everything that had to wait. The cross-reference table comes
    // last, since it needs the offset of every object.
    bool finish()
    {
        endPage();
        // The dictionary is built as a string and begun only after the loop, because writeFont()
        // writes whole objects of its own that would otherwise land in the middle of it.
        std::string resources = "<< /ProcSet [/PDF /Text /ImageC]";
        if (!fonts.empty()) {
            resources += " /Font <<";
            for (size_t i = 0; i < fonts.size(); ++i) {
                const int object = newObject();
                writeFont(i, object);
                resources += " /F";
                integer(resources, qint64(i));
                resources += ' ';
                integer(resources, object);
                resources += " 0 R";
            }
            resources += " >>";
        }
        if (!images.empty()) {
            resources += " /XObject <<";
            for (size_t i = 0; i < images.size(); ++i) {
                resources += " /Im";
                integer(resources, qint64(i));
                resources += ' ';
                integer(resources, images[i].object);
                resources += " 0 R";
            }
            resources += " >>";
        }
        resources += " >>\nendobj\n";
        beginObject(3);
        put(resources);

        beginObject(2);
        std::string s = "<< /Type /Pages /Count ";
        integer(s, qint64(pageObjects.size()));
        s += " /Kids [";
        for (const int p : pageObjects) {
            integer(s, p);
            s += " 0 R ";
        }
        s += "] >>\nendobj\n";
        put(s);

        beginObject(1);
        put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

        beginObject(4);
        s = "<< /Title " + textString(title) + " /Creator " + textString(creator) + " /Producer "
            + textString(creator) + " /CreationDate (D:"
            + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z) >>\nendobj\n";
        put(s);

        // Taken before the table's first byte, since startxref must point at the word "xref"
        // itself.
        const qint64 xref = at();
        s = "xref\n0 ";
        integer(s, qint64(offsets.size()));
        s += "\n0000000000 65535 f \n";
        put(s);
        for (size_t i = 1; i < offsets.size(); ++i) {
            // Each entry is exactly 20 bytes, the space before the line break included, because
            // readers find an entry by multiplying. The 21st byte is the terminator of snprintf
            // and is not written.
            char line[21];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets[i]));
            put(line, 20);
        }
        s = "trailer\n<< /Size ";
        // The size counts entry 0 too, so it is one more than the highest object number.
        integer(s, qint64(offsets.size()));
        s += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
        integer(s, xref);
        s += "\n%%EOF\n";
        put(s);
        flush();
        return !failed;
    }
};

// What QPainter hands the writer besides glyphs: the state it draws with, rectangles,
// lines and images. Anything else marks the file as one this writer cannot write.
class Engine final : public QPaintEngine
{
public:
    // Claiming every feature makes QPainter pass transforms, clips and opacity on instead of
    // imitating them with other calls, so updateState() can see and refuse them.
    explicit Engine(Writer::Impl& w) : QPaintEngine(QPaintEngine::AllFeatures), m_w(w) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only the parts marked as changed are read; the pen and brush are kept for the drawing
        // calls that follow. Setting a neutral value, such as an identity transform or full
        // opacity, is accepted.
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if ((dirty & DirtyTransform) && !state.transform().isIdentity())
            m_w.unsupported = true;
        if ((dirty & DirtyClipEnabled) && state.isClipEnabled())
            m_w.unsupported = true;
        if ((dirty & (DirtyClipRegion | DirtyClipPath)) && state.clipOperation() != Qt::NoClip)
            m_w.unsupported = true;
        if ((dirty & DirtyOpacity) && state.opacity() < 1)
            m_w.unsupported = true;
        if ((dirty & DirtyCompositionMode) && state.compositionMode() != QPainter::CompositionMode_SourceOver)
            m_w.unsupported = true;
    }

    void drawRects(const QRectF* rects, int count) override { m_w.rects(rects, count, m_pen, m_brush); }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            m_w.rects(&r, 1, m_pen, m_brush);
        }
    }
    void drawLines(const QLineF* lines, int count) override { m_w.lines(lines, count, m_pen); }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            m_w.lines(&l, 1, m_pen);
        }
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        m_w.image(r, image, source);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override
    {
        m_w.image(r, pixmap.toImage(), source);
    }
    // Text has to come through Writer::glyphs. Text drawn with QPainter ends here and, like the
    // paths, polygons, ellipses, points and tiles below, marks the file as unsupported.
    void drawTextItem(const QPointF&, const QTextItem&) override { m_w.unsupported = true; }
    void drawPath(const QPainterPath&) override { m_w.unsupported = true; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { m_w.unsupported = true; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { m_w.unsupported = true; }
    void drawEllipse(const QRectF&) override { m_w.unsupported = true; }
    void drawEllipse(const QRect&) override { m_w.unsupported = true; }
    void drawPoints(const QPointF*, int) override { m_w.unsupported = true; }
    void drawPoints(const QPoint*, int) override { m_w.unsupported = true; }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { m_w.unsupported = true; }

private:
    Writer::Impl& m_w;
    QPen m_pen;
    QBrush m_brush;
};

// The page size must be known before anything is drawn, because Y() measures from it; the full
// sheet is used, margins included. The header asks for PDF 1.4, the first version with soft masks
// for images, and its four high bytes tell other programs that the file is binary. The first page
// is open on return.
Writer::Writer(QIODevice& out, const QPageLayout& layout, int dpi, const QString& title, const QString& creator)
    : d(std::make_unique<Impl>(out, dpi))
{
    d->media = layout.fullRectPoints();
    d->title = title;
    d->creator = creator;
    d->engine = std::make_unique<Engine>(*d);
    d->put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    d->startPage();
}

// Defined here, where Impl and Engine are complete types. It does not finish the file: without
// finish() there are no fonts, page tree or trailer.
Writer::~Writer() = default;

QPaintEngine* Writer::paintEngine() const
{
    return d->engine.get();
}

void Writer::glyphs(const QPointF& at, const QGlyphRun& run, const QColor& color, const Font& font)
{
    d->glyphs(at, run, color, font);
}

// Call it between pages, not before the first, which the constructor opened; finish() ends the
// last one.
void Writer::newPage()
{
    d->endPage();
    d->startPage();
}

bool Writer::finish()
{
    return d->finish();
}

bool Writer::unsupported() const
{
    return d->unsupported;
}

// An error shows up only when the buffer is handed to the device, so it can come later than the
// drawing that caused it; finish() returns the final answer.
bool Writer::failed() const
{
    return d->failed;
}

int Writer::metric(PaintDeviceMetric metric) const
{
    // The pixel size has to use the same dpi as `k`, or the painter's coordinates would not fill
    // the sheet. A page of 595 by 842 points at 600 dpi measures 4958 by 7017 pixels, and 210 by
    // 297 mm.
    const double w = d->media.width() * d->dpi / 72.0, h = d->media.height() * d->dpi / 72.0;
    switch (metric) {
    case PdmWidth: return qRound(w);
    case PdmHeight: return qRound(h);
    case PdmWidthMM: return qRound(d->media.width() * 25.4 / 72.0);
    case PdmHeightMM: return qRound(d->media.height() * 25.4 / 72.0);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return d->dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

} // namespace report::pdf
